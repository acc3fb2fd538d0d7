// What the blends and records() accept, and the TypeError or RangeError, with
// a message, for anything else.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { BLENDS, call, morvane } from './common.mjs';

const m = await morvane.load();

const throwsWith = (kind, pattern, f) =>
    assert.throws(f, (e) => {
        assert.ok(e instanceof kind, `${e.constructor.name}: ${e.message}, want a ${kind.name}`);
        assert.match(e.message, /^morvane: /);
        assert.match(e.message, pattern);
        return true;
    });

const arrays = (size, count = 2) => [0, 1, 2, 3].map(() => new Float32Array(size * count).fill(1));

test('each blend takes its number of arguments', () => {
    for (const [name, size, inputs] of BLENDS) {
        const p = arrays(size), dest = new Float32Array(size * 2);
        const args = [dest, ...(inputs === 2 ? p.slice(1, 3) : p), 0.5];
        throwsWith(TypeError, /takes \d arguments, not 0/, () => m[name]());
        throwsWith(TypeError, /takes \d arguments/, () => m[name](...args.slice(0, -1)));
        throwsWith(TypeError, /takes \d arguments/, () => m[name](...args, 0.5));
        assert.equal(m[name](...args), dest);
    }
});

test('every array must be a Float32Array or Records', () => {
    const others = [undefined, null, 3, 'abc', [1, 2, 3, 4, 5, 6, 7, 8], new Float64Array(8), new Int32Array(8),
        new Uint8Array(32), new DataView(new ArrayBuffer(32)), new ArrayBuffer(32), {}, () => 1, 1n];
    for (const [name, size] of BLENDS) {
        for (let at = 0; at < 5; ++at) {
            if (name.startsWith('linear') && (at === 1 || at === 4))
                continue; // at: 0 dest, 1..4 p0..p3; linear has no p0, p3
            for (const other of others) {
                const p = arrays(size, 1), dest = new Float32Array(size);
                const all = [dest, ...p];
                all[at] = other;
                throwsWith(TypeError, /must be a Float32Array or Records, not /,
                    () => call(m, name, all[0], all.slice(1), 0.5));
            }
        }
    }
});

test('all arrays hold one length, a whole number of records', () => {
    for (const [name, size] of BLENDS) {
        const p = arrays(size);
        throwsWith(RangeError, /holds \d+ floats, dest \d+: all arrays must be of one length/,
            () => call(m, name, new Float32Array(size * 3), p, 0.5));
        throwsWith(RangeError, /p2 holds/, () => call(m, name, new Float32Array(size * 2),
            [p[0], p[1], new Float32Array(size), p[3]], 0.5));
        for (const floats of [1, size - 1, size + 1, 7 * size - 3]) {
            const q = [0, 1, 2, 3].map(() => new Float32Array(floats));
            throwsWith(RangeError, new RegExp(`no whole number of ${size}-float records`),
                () => call(m, name, new Float32Array(floats), q, 0.5));
        }
        // 24 floats are both three 8-float and four 6-float records.
        const q = [0, 1, 2, 3].map(() => new Float32Array(24).fill(2));
        assert.deepEqual([...call(m, name, new Float32Array(24), q, 0.5)], new Array(24).fill(2));
    }
    // 30 floats are five 6-float records, and no whole number of 8-float ones.
    throwsWith(RangeError, /30 floats, which is no whole number of 8-float records/,
        () => m.linear(new Float32Array(30), new Float32Array(30), new Float32Array(30), 0.5));
});

test('no records: nothing done, dest returned', () => {
    for (const [name] of BLENDS) {
        const empty = new Float32Array(0);
        assert.equal(call(m, name, empty, [empty, empty, empty, empty], 0.5), empty);
        const r = m.records(0, name.endsWith('Ex') ? 6 : 8);
        assert.equal(call(m, name, r, [r, r, r, r], 0.5), r);
    }
});

test('t must be a number; any number goes, rounded to a float', () => {
    for (const [name, size] of BLENDS) {
        for (const t of ['0.5', undefined, null, 1n, {}, [0.5], true]) {
            throwsWith(TypeError, /t must be a number, not /,
                () => call(m, name, new Float32Array(size), arrays(size, 1), t));
        }
    }
    const a = new Float32Array([0, 0, 0, 0, 0, 0, 0, 0]), b = new Float32Array([1, 2, 3, 4, 5, 6, 7, 8]);
    assert.deepEqual([...m.linear(new Float32Array(8), a, b, 0.1)].map((x) => x / 0.1).map(Math.round), [1, 2, 3, 4,
        5, 6, 7, 8]);
    assert.equal(m.linear(new Float32Array(8), a, b, 0.1)[0], Math.fround(Math.fround(0.1) * 1));
    assert.ok(Number.isNaN(m.linear(new Float32Array(8), a, b, NaN)[0]));
    assert.equal(m.linear(new Float32Array(8), a, b, 1e39)[0], Infinity); // t rounds to infinity
    assert.equal(m.linear(new Float32Array(8), a, b, -2)[7], -16); // extrapolates
});

test('Records must be of the blend\'s record and of this module, and not freed', async () => {
    const six = m.records(4, 6), eight = m.records(3, 8), other = (await morvane.load()).records(3, 8);
    throwsWith(TypeError, /linear blends 8-float records; p1 holds 6-float records \(use linearEx\)/,
        () => m.linear(new Float32Array(24), six, new Float32Array(24), 0.5));
    throwsWith(TypeError, /hermiteEx blends 6-float records; dest holds 8-float records \(use hermite\)/,
        () => m.hermiteEx(eight, six, six, six, six, 0.5));
    throwsWith(TypeError, /p2 belongs to another load\(\) of the module/,
        () => m.linear(eight, eight, other, 0.5));
    const freed = m.records(3, 8);
    freed.free();
    freed.free(); // twice is harmless
    assert.equal(freed.freed, true);
    throwsWith(TypeError, /dest was freed/, () => m.linear(freed, eight, eight, 0.5));
    throwsWith(TypeError, /were freed/, () => freed.array);
    assert.equal(freed.count, 3);
});

test('records(count, floatsPerRecord) checks its arguments', () => {
    throwsWith(TypeError, /takes 2 arguments, not 1/, () => m.records(4));
    throwsWith(TypeError, /takes 2 arguments, not 0/, () => m.records());
    for (const count of [1.5, '3', null, undefined, NaN, Infinity, 2n])
        throwsWith(TypeError, /count must be a whole number/, () => m.records(count, 8));
    for (const count of [-1, 2 ** 31, Number.MAX_SAFE_INTEGER])
        throwsWith(RangeError, /count must be 0 to 2147483647/, () => m.records(count, 8));
    for (const floats of [7, 0, 4, '8', undefined, 8.5])
        throwsWith(RangeError, /floatsPerRecord must be 8 or 6/, () => m.records(1, floats));
    throwsWith(RangeError, /cannot hold/, () => m.records(2 ** 28, 8)); // 8 GiB: more than the memory's 4 GiB
    const r = m.records(5, 6);
    assert.deepEqual([r.count, r.floatsPerRecord, r.length, r.freed], [5, 6, 30, false]);
    assert.deepEqual([...r.array], new Array(30).fill(0));
});

test('only the module makes Records', () => {
    throwsWith(TypeError, /Records are made by records/, () => new morvane.Records());
    throwsWith(TypeError, /must be a Float32Array or Records/, () => m.linear(Object.create(morvane.Records.prototype),
        new Float32Array(8), new Float32Array(8), 0.5));
});

test('load() checks its options', async () => {
    for (const options of [null, 3, 'simd'])
        await assert.rejects(morvane.load(options), (e) => e instanceof TypeError && /options must be an object/.test(e.message));
    for (const simd of ['yes', 1, null])
        await assert.rejects(morvane.load({ simd }), (e) => e instanceof TypeError && /options.simd must be true or false/.test(e.message));
});

test('a Float32Array that lies about its length is taken at its real length', () => {
    class Liar extends Float32Array {
        get length() {
            return 8000;
        }
    }
    const liar = new Liar(8);
    throwsWith(RangeError, /p2 holds 8 floats, dest 16/,
        () => m.linear(new Float32Array(16), new Float32Array(16), liar, 0.5));
    assert.equal(m.linear(liar, liar, new Float32Array(8).fill(4), 0.5)[0], 2);
});

test('arrays of another realm are Float32Arrays too', async () => {
    const { runInNewContext } = await import('node:vm');
    const foreign = runInNewContext('new Float32Array([1, 2, 3, 4, 5, 6])');
    const dest = m.linearEx(new Float32Array(6), foreign, new Float32Array(6), 0.5);
    assert.deepEqual([...dest], [0.5, 1, 1.5, 2, 2.5, 3]);
});
