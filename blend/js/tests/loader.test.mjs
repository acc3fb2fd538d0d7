// load(): the SIMD128 build where the engine has SIMD128, else the plain one;
// each load a module of its own. The package's own files: package.json's
// fields (the header's version, MIT, an ES module with types, no
// dependencies) and the two modules.
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { morvane, packageFolder } from './common.mjs';

test('node has SIMD128, and load() takes the SIMD128 build', async () => {
    assert.equal(morvane.simdSupported(), true);
    assert.equal((await morvane.load()).simd, true);
    assert.equal((await morvane.load({})).simd, true);
    assert.equal((await morvane.load({ simd: true })).simd, true);
    assert.equal((await morvane.load({ simd: false })).simd, false);
});

test('an engine without SIMD128 gets the plain build', async () => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = () => false;
    try {
        assert.equal(morvane.simdSupported(), false);
        const m = await morvane.load();
        assert.equal(m.simd, false);
        assert.equal(m.linear(new Float32Array(8), new Float32Array(8), new Float32Array(8).fill(2), 0.5)[3], 1);
        await assert.rejects(morvane.load({ simd: true }), /this engine has no WebAssembly SIMD128/);
    } finally {
        WebAssembly.validate = validate;
    }
});

test('each load() is a module of its own', async () => {
    const [a, b] = await Promise.all([morvane.load(), morvane.load()]);
    const ra = a.records(1, 8), rb = b.records(1, 8);
    ra.array.fill(1);
    rb.array.fill(2);
    assert.notEqual(ra.array.buffer, rb.array.buffer);
    assert.deepEqual([...ra.array], new Array(8).fill(1));
    assert.ok(Object.isFrozen(a));
});

test('package.json: the header\'s version, MIT, an ES module with types, no dependencies', async () => {
    const json = JSON.parse(await readFile(`${packageFolder}/package.json`, 'utf8'));
    assert.equal(json.name, 'morvane');
    assert.equal(json.version, process.env.MORVANE_VERSION);
    assert.equal(json.license, 'MIT');
    assert.equal(json.type, 'module');
    assert.equal(json.exports['.'].types, './index.d.ts');
    assert.equal(json.exports['.'].default, './index.js');
    for (const field of ['dependencies', 'peerDependencies', 'optionalDependencies', 'scripts'])
        assert.equal(json[field], undefined, field);
    for (const file of json.files)
        await readFile(`${packageFolder}/${file}`);
    assert.match(await readFile(`${packageFolder}/LICENSE`, 'utf8'), /^MIT License/);
});

test('the modules: six blends, malloc and free, one import', async () => {
    for (const file of ['morvane-simd128.wasm', 'morvane-plain.wasm']) {
        const module = new WebAssembly.Module(await readFile(`${packageFolder}/${file}`));
        const names = WebAssembly.Module.exports(module).map((e) => e.name);
        for (const name of ['AnimateKeyFramesLinear', 'AnimateKeyFramesLinearEx', 'AnimateKeyFramesHermite',
            'AnimateKeyFramesHermiteEx', 'AnimateKeyFramesCatmullRom', 'AnimateKeyFramesCatmullRomEx', 'malloc', 'free',
            'memory', '_initialize'])
            assert.ok(names.includes(name), `${file} exports ${name}`);
        assert.deepEqual(WebAssembly.Module.imports(module),
            [{ module: 'env', name: 'emscripten_notify_memory_growth', kind: 'function' }]);
    }
});
