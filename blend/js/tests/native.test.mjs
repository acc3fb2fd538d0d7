// The package gives the native library's very bits: every case that the
// native helper (native_expected.c, MORVANE_EXPECTED) computed with
// libMorvane, through both builds, with ordinary arrays and with Records, and
// the same as the JavaScript model (reference.mjs) on further random inputs.
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { BLENDS, FLOAT_BLENDS, assertSameBits, call, morvane, randomFloats } from './common.mjs';
import * as reference from './reference.mjs';

function nativeCases() {
    const program = process.env.MORVANE_EXPECTED;
    assert.ok(program, 'MORVANE_EXPECTED names the native helper program');
    const bytes = execFileSync(program, { maxBuffer: 1 << 28 });
    assert.equal(bytes.toString('latin1', 0, 4), 'MVX1');
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const floats = (at, n) => {
        const out = new Float32Array(n);
        for (let i = 0; i < n; ++i)
            out[i] = view.getFloat32(at + 4 * i, true);
        return out;
    };
    const cases = [];
    let at = 4;
    while (at < bytes.byteLength) {
        const f = view.getUint32(at, true), count = view.getUint32(at + 4, true), t = view.getFloat32(at + 8, true);
        at += 12;
        const [name, size] = [...BLENDS, ...FLOAT_BLENDS][f];
        const n = count * size;
        const arrays = [];
        for (let j = 0; j < 5; ++j, at += 4 * n)
            arrays.push(floats(at, n));
        cases.push({ name, count, t, p: arrays.slice(0, 4), want: arrays[4] });
    }
    return cases;
}

const cases = nativeCases();

for (const simd of [true, false]) {
    const build = simd ? 'SIMD128' : 'plain';

    test(`the ${build} build gives the native library's bits, with ordinary arrays`, async () => {
        const m = await morvane.load({ simd });
        assert.equal(m.simd, simd);
        assert.ok(cases.length >= 9 * 12 * 14, `${cases.length} cases`);
        for (const c of cases) {
            const dest = new Float32Array(c.want.length);
            assert.equal(call(m, c.name, dest, c.p, c.t), dest);
            assertSameBits(dest, c.want, `${build} ${c.name} count ${c.count} t ${c.t}`);
        }
    });

    test(`the ${build} build gives the native library's bits, with Records`, async () => {
        const m = await morvane.load({ simd });
        for (const c of cases.filter((c) => !c.name.endsWith('Floats'))) { // (Records hold 6- or 8-float records)
            const size = c.want.length / c.count;
            const p = c.p.map((a) => {
                const r = m.records(c.count, size);
                r.array.set(a);
                return r;
            });
            const dest = m.records(c.count, size);
            assert.equal(call(m, c.name, dest, p, c.t), dest);
            assertSameBits(dest.array, c.want, `${build} ${c.name} count ${c.count} t ${c.t} (Records)`);
            for (const r of [...p, dest])
                r.free();
        }
    });

    test(`the ${build} build gives the JavaScript model's bits on random inputs`, async () => {
        const m = await morvane.load({ simd });
        const random = randomFloats(simd ? 7 : 8);
        const factors = [0, 1, 0.25, 0.5, 0.8, -1, 2, -0, 1e-40, NaN, Infinity, 0.3, 1.7, -0.6];
        for (const [name, size] of [...BLENDS, ...FLOAT_BLENDS]) {
            for (const t of factors) {
                for (const count of [1, 2, 3, 5, 31, 64, 1000]) {
                    const p = [0, 1, 2, 3].map(() => random(count * size));
                    const dest = call(m, name, new Float32Array(count * size), p, t);
                    assertSameBits(dest, reference.blend(name, ...p, t), `${build} ${name} count ${count} t ${t}`);
                }
            }
        }
    });
}

test('the JavaScript model gives the native library\'s bits', () => {
    for (const c of cases)
        assertSameBits(reference.blend(c.name, ...c.p, c.t), c.want, `model ${c.name} count ${c.count} t ${c.t}`);
});
