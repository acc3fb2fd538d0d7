// The blends of plain float arrays: any one length (three.js's itemSize 3
// attributes, positions alone), each float the record blends' formula, dest
// the very array of an input or apart, Records of either kind taken as floats,
// and the record blends' checks and messages.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FLOAT_BLENDS, assertSameBits, call, morvane, randomFloats } from './common.mjs';
import * as reference from './reference.mjs';

const m = await morvane.load();

const throwsWith = (kind, pattern, f) =>
    assert.throws(f, (e) => e instanceof kind && /^morvane: /.test(e.message) && pattern.test(e.message));

test('any length, in both builds, the model\'s bits; dest apart or the very array of an input', async () => {
    const random = randomFloats(21);
    for (const simd of [true, false]) {
        const b = await morvane.load({ simd });
        for (const [name, , inputs] of FLOAT_BLENDS) {
            const used = inputs === 2 ? [1, 2] : [0, 1, 2, 3];
            for (const length of [1, 2, 3, 4, 5, 7, 9, 15, 17, 33, 1683]) {
                const p = [0, 1, 2, 3].map(() => random(length));
                const t = 0.35 + length / 1e4;
                const want = reference.blend(name, ...p, t);
                const dest = new Float32Array(length);
                assert.equal(call(b, name, dest, p, t), dest);
                assertSameBits(dest, want, `${simd ? 'SIMD128' : 'plain'} ${name} of ${length} floats`);
                for (const k of used) {
                    const q = p.map((a) => a.slice());
                    assert.equal(call(b, name, q[k], q, t), q[k]);
                    assertSameBits(q[k], want, `${name} of ${length} floats, dest = p${k}`);
                }
            }
        }
    }
});

test('no floats: nothing done, dest returned', () => {
    for (const [name] of FLOAT_BLENDS) {
        const empty = new Float32Array(0);
        assert.equal(call(m, name, empty, [empty, empty, empty, empty], 0.5), empty);
    }
});

test('Records of either kind are floats too, used in place, as are views inside them', () => {
    const random = randomFloats(22);
    for (const [name] of FLOAT_BLENDS) {
        for (const size of [6, 8]) {
            const p = [0, 1, 2, 3].map(() => random(5 * size));
            const r = p.map((a) => {
                const records = m.records(5, size);
                records.array.set(a);
                return records;
            });
            const dest = m.records(5, size);
            assert.equal(call(m, name, dest, r, 0.6), dest);
            assertSameBits(dest.array, reference.blend(name, ...p, 0.6), `${name} of ${size}-float Records`);
            // three floats of each, as a three.js attribute's part
            const part = dest.array.subarray(3, 6);
            assert.equal(call(m, name, part, r.map((x) => x.array.subarray(3, 6)), 0.2), part);
            assertSameBits(part, reference.blend(name, ...p.map((a) => a.subarray(3, 6)), 0.2), `${name} in place`);
            for (const records of [...r, dest])
                records.free();
        }
    }
});

test('the record blends\' checks and messages', () => {
    const a = new Float32Array(7);
    throwsWith(TypeError, /linearFloats\(dest, p1, p2, t\) takes 4 arguments, not 3/, () => m.linearFloats(a, a, a));
    throwsWith(TypeError, /hermiteFloats\(dest, p0, p1, p2, p3, t\) takes 6 arguments, not 5/,
        () => m.hermiteFloats(a, a, a, a, 0.5));
    throwsWith(TypeError, /catmullRomFloats: p3 must be a Float32Array or Records, not a Float64Array/,
        () => m.catmullRomFloats(a, a, a, a, new Float64Array(7), 0.5));
    throwsWith(TypeError, /linearFloats: p1 must be a Float32Array or Records, not a Array/,
        () => m.linearFloats(a, [1, 2, 3, 4, 5, 6, 7], a, 0.5));
    throwsWith(RangeError, /hermiteFloats: p2 holds 6 floats, dest 7: all arrays must be of one length/,
        () => m.hermiteFloats(a, a, a, new Float32Array(6), a, 0.5));
    throwsWith(TypeError, /linearFloats: t must be a number, not the string "0.5"/, () => m.linearFloats(a, a, a, '0.5'));
    const freed = m.records(1, 6);
    freed.free();
    throwsWith(TypeError, /catmullRomFloats: p0 was freed/,
        () => m.catmullRomFloats(new Float32Array(6), freed, freed, freed, freed, 0.5));
    const other = m.records(2, 8);
    throwsWith(RangeError, /linearFloats: dest overlaps p1 without being it/,
        () => m.linearFloats(other.array.subarray(0, 8), other.array.subarray(4, 12), new Float32Array(8), 0.5));
});
