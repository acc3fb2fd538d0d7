// dest may be the very array of any one input: the result is the same bits as
// with a separate dest, and the other inputs stay as they were. Also where
// dest and the input are the same Records, the same view of the module's
// memory, or two views of one ordinary buffer; in the module's memory any
// other overlap is refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { BLENDS, assertSameBits, call, morvane, randomFloats } from './common.mjs';

for (const simd of [true, false]) {
    const build = simd ? 'SIMD128' : 'plain';

    test(`${build}: dest the very array of each input`, async () => {
        const m = await morvane.load({ simd });
        const random = randomFloats(simd ? 11 : 12);
        for (const [name, size, inputs] of BLENDS) {
            const used = inputs === 2 ? [1, 2] : [0, 1, 2, 3];
            for (const count of [1, 3, 17, 100]) {
                const p = [0, 1, 2, 3].map(() => random(count * size));
                const t = 0.3 + count / 1000;
                const want = call(m, name, new Float32Array(count * size), p, t);
                for (const k of used) {
                    // ordinary arrays
                    const q = p.map((a) => a.slice());
                    assert.equal(call(m, name, q[k], q, t), q[k]);
                    assertSameBits(q[k], want, `${build} ${name} count ${count} dest = p${k}`);
                    for (const j of used.filter((j) => j !== k))
                        assertSameBits(q[j], p[j], `${build} ${name}: p${j} untouched`);
                    // Records
                    const r = p.map((a) => {
                        const records = m.records(count, size);
                        records.array.set(a);
                        return records;
                    });
                    assert.equal(call(m, name, r[k], r, t), r[k]);
                    assertSameBits(r[k].array, want, `${build} ${name} count ${count} dest = p${k} (Records)`);
                    // views of the module's memory
                    for (const records of r)
                        records.array.set(p[r.indexOf(records)]);
                    const v = r.map((records) => records.array);
                    assert.equal(call(m, name, v[k], v, t), v[k]);
                    assertSameBits(v[k], want, `${build} ${name} count ${count} dest = p${k} (views)`);
                    // a view of the module's memory and its Records
                    r[k].array.set(p[k]);
                    const mixed = r.slice();
                    mixed[k] = r[k].array;
                    assert.equal(call(m, name, r[k], mixed, t), r[k]);
                    assertSameBits(r[k].array, want, `${build} ${name} count ${count} dest Records = p${k} view`);
                    for (const records of r)
                        records.free();
                }
            }
        }
    });
}

test('dest and an input as two views of one ordinary buffer, or a view of a part of it', async () => {
    const m = await morvane.load();
    const a = new Float32Array([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]);
    const b = new Float32Array(16).fill(100);
    const want = m.linear(new Float32Array(8), a.subarray(0, 8), b.subarray(0, 8), 0.5);
    // dest a second view of p1's floats
    const p1 = a.slice(0, 8), dest = new Float32Array(p1.buffer);
    assertSameBits(m.linear(dest, p1, b.subarray(0, 8), 0.5), want, 'dest another view of p1');
    // dest overlapping p1 by half: the inputs are read before dest is written
    const whole = a.slice();
    m.linear(whole.subarray(4, 12), whole.subarray(0, 8), b.subarray(0, 8), 0.5);
    assertSameBits(whole.subarray(4, 12), want, 'dest overlapping p1');
});

test('in the module\'s memory dest may not overlap an input otherwise', async () => {
    const m = await morvane.load();
    const r = m.records(4, 8), other = m.records(2, 8);
    const whole = r.array;
    for (const [dest, p1] of [[whole.subarray(0, 16), whole.subarray(8, 24)], [whole.subarray(8, 24), whole.subarray(0, 16)],
        [whole.subarray(4, 20), whole.subarray(0, 16)]]) {
        assert.throws(() => m.linear(dest, p1, other, 0.5),
            (e) => e instanceof RangeError && /dest overlaps p1 without being it/.test(e.message));
    }
    assert.throws(() => m.hermite(whole.subarray(0, 16), other, other, other, whole.subarray(1, 17), 0.5),
        (e) => e instanceof RangeError && /dest overlaps p3/.test(e.message));
    // side by side is no overlap
    m.linear(whole.subarray(0, 16), whole.subarray(16, 32), other, 0.5);
});
