// What the package's tests share: the package under test (the folder the
// build assembled, MORVANE_PACKAGE), the six blends, random awkward floats and
// a bitwise comparison.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';

const folder = process.env.MORVANE_PACKAGE;
if (!folder)
    throw new Error('MORVANE_PACKAGE names the package folder to test (build/js/morvane)');
export const packageFolder = folder;
// (node's entry, as package.json's "exports" gives it to node)
export const morvane = await import(pathToFileURL(`${folder}/node.js`).href);

// name, floats per record, number of inputs
export const BLENDS = [
    ['linear', 8, 2], ['hermite', 8, 4], ['catmullRom', 8, 4],
    ['linearEx', 6, 2], ['hermiteEx', 6, 4], ['catmullRomEx', 6, 4],
];

// The blends of plain float arrays, of any length: name, 1, number of inputs
export const FLOAT_BLENDS = [['linearFloats', 1, 2], ['hermiteFloats', 1, 4], ['catmullRomFloats', 1, 4]];

// Calls blend `name` with dest and p0..p3, passing p1 and p2 only to the linear ones.
export function call(m, name, dest, p, t) {
    return name.startsWith('linear') ? m[name](dest, p[1], p[2], t) : m[name](dest, p[0], p[1], p[2], p[3], t);
}

export function randomFloats(seed) {
    let state = seed >>> 0 || 1;
    const next = () => {
        state ^= state << 13;
        state ^= state >>> 17;
        state ^= state << 5;
        return state >>> 0;
    };
    const bits = new Uint32Array(1), asFloat = new Float32Array(bits.buffer);
    const specials = [0, -0, Infinity, -Infinity, NaN, 1.4e-45, -1.4e-45, 1.1754943508222875e-38, 3.4028234663852886e38,
        -3.4028234663852886e38, 1, -1, 0.5, 3e38];
    let last = 1.5;
    return (n) => {
        const out = new Float32Array(n);
        for (let i = 0; i < n; ++i) {
            const pick = next() % 100;
            if (pick < 35) {
                out[i] = (next() / 4294967296) * 20 - 10;
            } else if (pick < 55) {
                bits[0] = next();
                out[i] = asFloat[0];
            } else if (pick < 65) {
                out[i] = specials[next() % specials.length];
            } else if (pick < 75) {
                bits[0] = next() & 0x807fffff;
                out[i] = asFloat[0];
            } else {
                const delta = (next() / 4294967296) * 2e-3 - 1e-3;
                last = Math.fround(last * (1 + delta) + delta);
                if (!Number.isFinite(last))
                    last = 1.5;
                out[i] = last;
            }
        }
        return out;
    };
}

// Bit for bit, except that any NaN matches any NaN: which NaN an operation on
// NaNs gives is not fixed by the arithmetic.
export function assertSameBits(actual, expected, what) {
    assert.equal(actual.length, expected.length, `${what}: length`);
    const a = new Uint32Array(actual.buffer, actual.byteOffset, actual.length);
    const e = new Uint32Array(expected.buffer, expected.byteOffset, expected.length);
    for (let i = 0; i < a.length; ++i) {
        if (a[i] === e[i] || (Number.isNaN(actual[i]) && Number.isNaN(expected[i])))
            continue;
        assert.fail(`${what}: element ${i} is ${actual[i]} (0x${a[i].toString(16)}), ` +
            `want ${expected[i]} (0x${e[i].toString(16)})`);
    }
}
