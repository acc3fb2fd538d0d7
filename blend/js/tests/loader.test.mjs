// load(): the SIMD128 build where the engine has SIMD128, else the plain one;
// each load a module of its own. The package's own files: package.json's
// fields (the header's version, MIT, an ES module with types, no
// dependencies) and the two modules.
import { copyFile, mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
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
    // node reads the modules from their files; every other engine and bundler fetches them, and meets no node:
    assert.deepEqual(json.exports['.'], { types: './index.d.ts', node: './node.js', default: './index.js' });
    for (const file of ['morvane-simd128.wasm', 'morvane-plain.wasm'])
        assert.equal(json.exports[`./${file}`], `./${file}`);
    for (const file of json.files.filter((f) => f.endsWith('.js') && f !== 'node.js'))
        assert.doesNotMatch(await readFile(`${packageFolder}/${file}`, 'utf8'), /from 'node:|import\('node:/, file);
    for (const field of ['dependencies', 'peerDependencies', 'optionalDependencies', 'scripts'])
        assert.equal(json[field], undefined, field);
    for (const file of json.files)
        await readFile(`${packageFolder}/${file}`);
    assert.match(await readFile(`${packageFolder}/LICENSE`, 'utf8'), /^MIT License/);
});

test('the modules: nine blends, malloc and free, one import', async () => {
    for (const file of ['morvane-simd128.wasm', 'morvane-plain.wasm']) {
        const module = new WebAssembly.Module(await readFile(`${packageFolder}/${file}`));
        const names = WebAssembly.Module.exports(module).map((e) => e.name);
        for (const name of ['AnimateKeyFramesLinear', 'AnimateKeyFramesLinearEx', 'AnimateKeyFramesHermite',
            'AnimateKeyFramesHermiteEx', 'AnimateKeyFramesCatmullRom', 'AnimateKeyFramesCatmullRomEx',
            'AnimateFloatsLinear', 'AnimateFloatsHermite', 'AnimateFloatsCatmullRom', 'malloc', 'free',
            'memory', '_initialize'])
            assert.ok(names.includes(name), `${file} exports ${name}`);
        assert.deepEqual(WebAssembly.Module.imports(module),
            [{ module: 'env', name: 'emscripten_notify_memory_growth', kind: 'function' }]);
    }
});

test('load({ wasm }): a URL, a Response, bytes or a WebAssembly.Module, with no module beside the package', async () => {
    // the package's scripts alone, as a setup that moves the .wasm files elsewhere leaves them
    const bare = await mkdtemp(path.join(tmpdir(), 'morvane-bare-'));
    for (const file of (await readdir(packageFolder)).filter((f) => f.endsWith('.js')))
        await copyFile(`${packageFolder}/${file}`, `${bare}/${file}`);
    const morvane = await import(pathToFileURL(`${bare}/node.js`).href);
    await assert.rejects(morvane.load(), /ENOENT/);
    const url = pathToFileURL(`${packageFolder}/morvane-plain.wasm`);
    const bytes = await readFile(url);
    const compiled = new WebAssembly.Module(bytes);
    const sources = [
        ['a file: URL', url], ['its string', url.href], ['a Response', new Response(bytes)],
        ['a promise of a Response', Promise.resolve(new Response(bytes))], ['a Buffer', bytes],
        ['an ArrayBuffer', bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)],
        ['a Uint8Array', new Uint8Array(bytes)], ['a WebAssembly.Module', compiled],
    ];
    for (const [what, wasm] of sources) {
        const m = await morvane.load({ wasm, simd: false });
        assert.equal(m.simd, false, what);
        assert.deepEqual([...m.linear(new Float32Array(8), new Float32Array(8), new Float32Array(8).fill(2), 0.5)],
            new Array(8).fill(1), what);
    }
    // one compiled module, two loads: two memories
    const [a, b] = [await morvane.load({ wasm: compiled }), await morvane.load({ wasm: compiled })];
    assert.notEqual(a.records(1, 8).array.buffer, b.records(1, 8).array.buffer);
    await rm(bare, { recursive: true });
});

test('load({ wasm }) refuses what is no Morvane module, saying so', async () => {
    const html = new TextEncoder().encode('<!doctype html><title>not found</title>');
    const cases = [
        [{ wasm: 3 }, TypeError, /options.wasm must be a URL, a Response, bytes .* or a WebAssembly.Module, not number 3/],
        [{ wasm: 'no/such.wasm' }, TypeError, /options.wasm "no\/such.wasm" is no URL/],
        [{ wasm: new Response(html) }, Error, /is no Morvane WebAssembly module: .*magic/],
        [{ wasm: new Response('', { status: 404, statusText: 'Not Found' }) }, Error, /cannot fetch .*404 Not Found/],
        [{ wasm: html }, Error, /a Uint8Array is no Morvane WebAssembly module/],
        [{ wasm: new URL('file:///no/such/morvane.wasm') }, Error, /ENOENT/],
        // an empty module: valid, but not this one
        [{ wasm: new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]) }, Error, /has no AnimateKeyFramesLinear/],
    ];
    for (const [options, kind, pattern] of cases)
        await assert.rejects(morvane.load(options), (e) => e instanceof kind && pattern.test(e.message),
            String(options.wasm));
});
