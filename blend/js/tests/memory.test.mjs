// Records in the module's memory when that memory grows: the views of the old
// memory are detached, Records give views of the same records in the new one,
// a detached view is refused, and blends that grow the memory themselves (to
// copy ordinary arrays in) still use the right records. Records that are
// garbage give their memory back.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { BLENDS, assertSameBits, call, morvane, randomFloats } from './common.mjs';

const MiB = 1 << 20;

for (const simd of [true, false]) {
    const build = simd ? 'SIMD128' : 'plain';

    test(`${build}: Records keep their contents when the memory grows`, async () => {
        const m = await morvane.load({ simd });
        const random = randomFloats(3);
        const count = 1000;
        const p = [0, 1, 2, 3].map(() => random(count * 8));
        const r = p.map((a) => {
            const records = m.records(count, 8);
            records.array.set(a);
            return records;
        });
        const dest = m.records(count, 8);
        const old = dest.array;
        const before = old.buffer.byteLength;
        const big = m.records(4 * MiB, 8); // 128 MiB: the memory must grow
        assert.ok(big.array.buffer.byteLength > before && big.array.buffer.byteLength > 128 * MiB, 'the memory grew');
        assert.equal(old.length, 0, 'the view of the old memory is detached');
        assert.equal(old.buffer.byteLength, 0);
        assert.notEqual(dest.array, old);
        assert.equal(dest.array, dest.array, 'one view per memory');
        for (let i = 0; i < 4; ++i)
            assertSameBits(r[i].array, p[i], `p${i} after the growth`);
        const want = m.hermite(new Float32Array(count * 8), ...p, 0.4);
        assert.equal(m.hermite(dest, ...r, 0.4), dest);
        assertSameBits(dest.array, want, 'a blend of Records after the growth');
        assert.throws(() => m.hermite(old, ...r, 0.4),
            (e) => e instanceof TypeError && /from before it grew, which detached it/.test(e.message));
        assert.throws(() => m.linear(dest, r[1], old, 0.4),
            (e) => e instanceof TypeError && /p2 is a view of the module's memory from before it grew/.test(e.message));
        big.free();
    });

    test(`${build}: a blend that grows the memory to copy its arrays in`, async () => {
        const m = await morvane.load({ simd });
        const random = randomFloats(4);
        for (const [name, size] of BLENDS) {
            const count = 60000; // 1.4 MB or more per array: more than a new module's memory has free
            const p = [0, 1, 2, 3].map(() => random(count * size));
            const want = call(m, name, new Float32Array(count * size), p, 0.7);
            // dest a Records, inputs ordinary arrays and a view of the module's memory
            const fresh = await morvane.load({ simd });
            const dest = fresh.records(count, size);
            const p1 = fresh.records(count, size);
            p1.array.set(p[1]);
            const before = dest.array.buffer;
            const inputs = [p[0], p1.array, p[2], p[3]];
            assert.equal(call(fresh, name, dest, inputs, 0.7), dest);
            assert.notEqual(dest.array.buffer, before, `${name}: the memory grew during the call`);
            assertSameBits(dest.array, want, `${build} ${name}: dest Records`);
            // dest a view of the module's memory, inputs ordinary arrays: the
            // records are written, though the growth for the copies detaches the view
            const records = fresh.records(count, size);
            const view = records.array;
            assert.equal(call(fresh, name, view, p, 0.7), view);
            assertSameBits(records.array, want, `${build} ${name}: dest a view`);
        }
    });
}

test('the module\'s memory grows up to what its records need, and no further for blends of Records', async () => {
    const m = await morvane.load();
    const r = [0, 1, 2, 3, 4].map(() => m.records(100000, 6));
    const size = r[0].array.buffer.byteLength;
    for (let i = 0; i < 20; ++i)
        m.catmullRomEx(r[0], r[1], r[2], r[3], r[4], i / 20);
    assert.equal(r[0].array.buffer.byteLength, size, 'blends of Records allocate nothing');
    // ordinary arrays are copied in and out through memory given back after each call
    const a = new Float32Array(600000);
    for (let i = 0; i < 20; ++i)
        m.linearEx(a, a, a, 0.5);
    const after = r[0].array.buffer.byteLength;
    for (let i = 0; i < 20; ++i)
        m.linearEx(a, a, a, 0.5);
    assert.equal(r[0].array.buffer.byteLength, after, 'the copies reuse their memory');
});

test('Records that are garbage, with their views, give their memory back', { skip: !globalThis.gc && 'needs node --expose-gc' },
    async () => {
        const m = await morvane.load();
        const probe = m.records(1, 8);
        for (let round = 0; round < 20; ++round) {
            for (let i = 0; i < 8; ++i)
                m.records(MiB, 8).array.fill(round); // 32 MiB each, dropped at once
            globalThis.gc();
            await new Promise((resolve) => setTimeout(resolve, 0));
        }
        // 20 * 8 * 32 MiB = 5 GiB were made, more than the 4 GiB the memory can reach
        assert.ok(probe.array.buffer.byteLength < 2048 * MiB, `${probe.array.buffer.byteLength} bytes`);
    });

test('a view keeps its Records alive', { skip: !globalThis.gc && 'needs node --expose-gc' }, async () => {
    const m = await morvane.load();
    const view = m.records(1000, 8).array;
    view.fill(5);
    for (let i = 0; i < 3; ++i) {
        globalThis.gc();
        await new Promise((resolve) => setTimeout(resolve, 0));
        m.records(1000, 8).array.fill(9); // would take the same memory if it had been given back
    }
    assert.ok(view.every((x) => x === 5));
});
