// Views of the module's memory are used in place only inside a live Records:
// a view of freed records (the Records' own view, or a subarray of it kept
// after the free) or of memory that records() never gave out is copied as it
// is at the call, like an ordinary array, and refused as dest, where the
// blend would write into memory that malloc may have given to another
// allocation since.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { assertSameBits, morvane } from './common.mjs';

const m = await morvane.load();

const refusedAsDest = (f) =>
    assert.throws(f, (e) => e instanceof TypeError &&
        /^morvane: linear: dest is a view of the module's memory outside every live Records/.test(e.message));

const filled = (n, value) => new Float32Array(n).fill(value);

// Views that are no live Records' place, each made fresh: [what, make() -> { view, cleanup }]
const DEAD_VIEWS = [
    ['a Records\' view after free()', () => {
        const a = m.records(2, 8);
        a.array.fill(1);
        const view = a.array;
        a.free();
        return view;
    }],
    ['a subarray of a Records\' view kept after free()', () => {
        const a = m.records(4, 8);
        a.array.fill(1);
        const view = a.array.subarray(8, 24);
        a.free();
        return view;
    }],
    ['a view of memory that records() never gave out', () => new Float32Array(m.records(1, 8).array.buffer, 0, 16)],
    ['a view running past the end of a live Records', () => {
        const a = m.records(2, 8);
        return new Float32Array(a.array.buffer, a.array.byteOffset + 4, 16);
    }],
];

test('a dead view as dest is refused, and nothing is written', () => {
    for (const [what, make] of DEAD_VIEWS) {
        const view = make();
        const before = view.slice();
        refusedAsDest(() => m.linear(view, filled(16, 2), filled(16, 4), 0.5));
        assertSameBits(view, before, `${what}: untouched`);
    }
});

test('a dead view as an input is read as it is at the call, like an ordinary array', () => {
    for (const [what, make] of DEAD_VIEWS) {
        const view = make();
        const now = view.slice();
        // ordinary dest and p2 are copied through memory that malloc may take from the freed records
        const got = m.linear(new Float32Array(16), view, filled(16, 3), 0.5);
        assertSameBits(got, m.linear(new Float32Array(16), now, filled(16, 3), 0.5), what);
    }
});

test('a Records\' view after free() does not write into the records that took its memory', () => {
    const a = m.records(2, 8);
    const view = a.array;
    a.free();
    const b = m.records(2, 8); // the same size: malloc gives the same block back
    b.array.fill(7);
    assert.equal(b.array.byteOffset, view.byteOffset, 'b took a\'s memory (else this case shows nothing)');
    refusedAsDest(() => m.linear(view, filled(16, 2), filled(16, 4), 0.5));
    assertSameBits(b.array, filled(16, 7), 'b untouched');
});

test('views inside a live Records are still used in place, and with their Records', () => {
    const r = m.records(4, 8);
    r.array.fill(1);
    const part = r.array.subarray(8, 24);
    assert.equal(m.linear(part, part, filled(16, 3), 0.5), part);
    assertSameBits(r.array, Float32Array.from({ length: 32 }, (_, i) => (i >= 8 && i < 24 ? 2 : 1)), 'in place');
    // an input lying inside dest, not being it, still overlaps it
    assert.throws(() => m.linear(r.array.subarray(0, 16), r.array.subarray(0, 16), part, 0.5),
        (e) => e instanceof RangeError && /dest overlaps p2 without being it/.test(e.message));
});
