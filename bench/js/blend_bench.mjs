#!/usr/bin/env node
// The npm package's blends side by side in one run, as ns per vertex of the
// three blends of 6-float records (the viewer's) at 16k and 1M vertices, and
// of the three Floats blends on the same floats (6 a vertex: a position and a
// normal attribute of itemSize 3 cost the same):
//   kernel alone          the SIMD128 module's export called straight on its memory:
//                         the kernel, without the package's checks and bookkeeping
//   wasm SIMD128          the SIMD128 build on Records (no copies)
//   wasm plain            the plain build on Records
//   SIMD128 + copies      the SIMD128 build on ordinary Float32Arrays, copied in and out
//   JavaScript            a plain JavaScript loop of the same numeric model
//                         (Math.fround at each rounding; the store rounds the result)
//   native                libMorvane with the kernel it picks for this CPU (native_bench.c)
//   SIMD128 ÷ native      the ratio in each of --rounds rounds (5), each round one run of the
//                         native program and then the package's SIMD128 blends, one after
//                         the other on the same machine: the median, and the least and
//                         greatest of the rounds
// Each figure is the best of 7 batches of at least 20 ms, after one batch to warm up
// (for the two columns of the rounds, the best of all rounds).
// Not a test: it checks only that the JavaScript-side results agree bit for bit.
//
// node blend_bench.mjs --package build/js/morvane [--native build/bin/morvane_native_bench]
//                      [--sizes 16384,1048576] [--rounds 5]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({
    options: {
        package: { type: 'string' },
        native: { type: 'string' },
        sizes: { type: 'string', default: '16384,1048576' },
        rounds: { type: 'string', default: '5' },
    },
});
if (!args.package) {
    console.error('usage: node blend_bench.mjs --package DIR [--native PROGRAM] [--sizes N,N...] [--rounds N]');
    process.exit(2);
}
const sizes = args.sizes.split(',').map(Number);
const rounds = Math.max(1, Number(args.rounds));
const { load } = await import(pathToFileURL(`${args.package}/node.js`).href);
const simd = await load({ simd: true });
const plain = await load({ simd: false });

// A module of the package's folder instantiated on its own, for calls straight
// into its exports: pointers into its memory, counts.
async function rawModule(file) {
    const { instance } = await WebAssembly.instantiate(readFileSync(file),
        { env: { emscripten_notify_memory_growth() {} } });
    instance.exports._initialize?.();
    return instance.exports;
}
const raw = await rawModule(`${args.package}/morvane-simd128.wasm`);
const RAW_EXPORTS = {
    linearEx: 'AnimateKeyFramesLinearEx', hermiteEx: 'AnimateKeyFramesHermiteEx',
    catmullRomEx: 'AnimateKeyFramesCatmullRomEx', linearFloats: 'AnimateFloatsLinear',
    hermiteFloats: 'AnimateFloatsHermite', catmullRomFloats: 'AnimateFloatsCatmullRom',
};

// The arrays of one size in a raw module's memory: pointers to dest and p0..p3.
function rawArrays(exports, arrays) {
    const pointers = [arrays[0], ...arrays].map((a) => exports.malloc(a.length * 4) >>> 0);
    if (pointers.includes(0))
        throw new Error('blend_bench: a module\'s memory cannot hold the arrays');
    const heap = new Float32Array(exports.memory.buffer);
    arrays.forEach((a, j) => heap.set(a, pointers[j + 1] >>> 2));
    return pointers;
}

const fround = Math.fround;
const javascript = {
    linearEx(dest, p1, p2, t) {
        t = fround(t);
        for (let i = 0, n = dest.length; i < n; ++i) {
            const a = p1[i];
            dest[i] = (p2[i] - a) * t + a;
        }
    },
    hermiteEx(dest, p0, p1, p2, p3, t) {
        t = fround(t);
        const q = t * t, c = q * t;
        const h00 = fround(c + c - q * 3 + 1), h01 = fround(c * -2 + q * 3);
        const h10 = fround(c - (q + q) + t), h11 = fround(c - q);
        for (let i = 0, n = dest.length; i < n; ++i) {
            const a = p0[i], b = p1[i], e = p2[i], f = p3[i];
            const d = fround(e - b);
            const m1 = fround((b - a + d) * 0.5), m2 = fround((f - e + d) * 0.5);
            dest[i] = h11 * m2 + h10 * m1 + h01 * e + h00 * b;
        }
    },
    catmullRomEx(dest, p0, p1, p2, p3, t) {
        t = fround(t);
        const q = t * t, s = fround(q), c = q * t, h = fround(c * 0.5);
        const w0 = fround(s - h - t * 0.5), w1 = fround(c * 1.5 - s * 2.5 + 1);
        const w2 = s + s - c * 1.5 + t * 0.5, w3 = h - s * 0.5;
        for (let i = 0, n = dest.length; i < n; ++i)
            dest[i] = w1 * p1[i] + w0 * p0[i] + w3 * p3[i] + w2 * p2[i];
    },
};

// native_bench.c's inputs: uniform in -50..50 from the same generator.
function coordinates(n) {
    let state = 7;
    const out = new Float32Array(n);
    for (let i = 0; i < n; ++i) {
        state ^= state << 13;
        state >>>= 0;
        state ^= state >>> 17;
        state ^= state << 5;
        state >>>= 0;
        out[i] = (state / 4294967296) * 100 - 50;
    }
    return out;
}

function nsPerVertex(count, run) {
    let best = Infinity, reps = 1;
    for (let batch = 0; batch < 8; ++batch) {
        let elapsed;
        for (;;) {
            const start = process.hrtime.bigint();
            for (let r = 0; r < reps; ++r)
                run();
            elapsed = Number(process.hrtime.bigint() - start);
            if (elapsed >= 20e6)
                break;
            reps *= 2;
        }
        if (batch > 0)
            best = Math.min(best, elapsed / reps);
    }
    return best / count;
}

// One run of the native program: "blend count" -> ns per vertex.
function nativeRun() {
    const times = new Map();
    const out = execFileSync(args.native, sizes.map(String), { encoding: 'utf8' });
    for (const line of out.trim().split('\n')) {
        const [name, count, ns] = line.split(' ');
        times.set(`${name} ${count}`, Number(ns));
    }
    return times;
}

// Float by float the same arithmetic.
javascript.linearFloats = javascript.linearEx;
javascript.hermiteFloats = javascript.hermiteEx;
javascript.catmullRomFloats = javascript.catmullRomEx;

const blends = ['linearEx', 'hermiteEx', 'catmullRomEx', 'linearFloats', 'hermiteFloats', 'catmullRomFloats'];
const inputsOf = (name, p) => (name.startsWith('linear') ? [p[1], p[2]] : p);
const t = 0.37;
let agree = true;

// Records of the module m holding the arrays p0..p3, and one for dest.
function inModule(m, count, arrays) {
    const p = arrays.map((a) => {
        const r = m.records(count, 6);
        r.array.set(a);
        return r;
    });
    return { p, dest: m.records(count, 6) };
}

// Per size: the inputs, and the SIMD128 module's Records of them.
const cases = sizes.map((count) => {
    const n = count * 6;
    const all = coordinates(4 * n);
    const arrays = [0, 1, 2, 3].map((j) => all.slice(j * n, (j + 1) * n));
    return { count, n, arrays, s: inModule(simd, count, arrays) };
});

// The rounds: the native program, then the package's SIMD128 blends.
const roundTimes = new Map(); // "blend count" -> [{ simd, native }] per round
for (let round = 0; round < rounds; ++round) {
    const native = args.native ? nativeRun() : new Map();
    for (const { count, s } of cases)
        for (const name of blends) {
            const key = `${name} ${count}`;
            const simdTime = nsPerVertex(count, () => simd[name](s.dest, ...inputsOf(name, s.p), t));
            if (!roundTimes.has(key))
                roundTimes.set(key, []);
            roundTimes.get(key).push({ simd: simdTime, native: native.get(key) });
        }
}

const rows = [];
for (const { count, n, arrays, s } of cases) {
    const pl = inModule(plain, count, arrays);
    const rawPointers = rawArrays(raw, arrays);
    const copyDest = new Float32Array(n), jsDest = new Float32Array(n);
    for (const name of blends) {
        const key = `${name} ${count}`;
        const times = roundTimes.get(key);
        const row = { blend: name, count };
        row.simd = Math.min(...times.map((r) => r.simd));
        if (times.every((r) => r.native !== undefined)) {
            row.native = Math.min(...times.map((r) => r.native));
            const ratios = times.map((r) => r.simd / r.native).sort((a, b) => a - b);
            row.ratio = { median: ratios[(ratios.length - 1) >> 1] / 2 + ratios[ratios.length >> 1] / 2,
                least: ratios[0], greatest: ratios[ratios.length - 1] };
        }
        // The kernel alone: the export on pointers; the Floats exports count floats, the others records.
        const kernel = raw[RAW_EXPORTS[name]];
        const units = name.endsWith('Floats') ? n : count;
        const [d, ...p] = rawPointers;
        row.kernel = nsPerVertex(count, () => (name.startsWith('linear') ? kernel(d, p[1], p[2], units, t)
            : kernel(d, ...p, units, t)));
        row.plain = nsPerVertex(count, () => plain[name](pl.dest, ...inputsOf(name, pl.p), t));
        row.copies = nsPerVertex(count, () => simd[name](copyDest, ...inputsOf(name, arrays), t));
        row.javascript = nsPerVertex(count, () => javascript[name](jsDest, ...inputsOf(name, arrays), t));
        const bits = (a) => new Uint32Array(a.buffer, a.byteOffset, a.length);
        const same = (a, b) => bits(a).every((x, i) => x === bits(b)[i]);
        const rawDest = new Float32Array(raw.memory.buffer, d, n);
        simd[name](s.dest, ...inputsOf(name, s.p), t); // (the rounds ran the other blends after this one)
        agree &&= same(s.dest.array, jsDest) && same(pl.dest.array, jsDest) && same(copyDest, jsDest) &&
            same(rawDest, jsDest);
        rows.push(row);
    }
    for (const r of [...s.p, s.dest, ...pl.p, pl.dest])
        r.free();
    for (const pointer of rawPointers)
        raw.free(pointer);
}

const cpuFlags = (() => {
    try {
        const info = readFileSync('/proc/cpuinfo', 'utf8');
        return /\bavx512f\b/.test(info) ? 'AVX-512' : /\bavx2\b/.test(info) ? 'AVX2' : /\bsse2\b/.test(info) ? 'SSE2' : '';
    } catch {
        return '';
    }
})();
const f = (x) => (x === undefined ? '–' : x.toFixed(3));
const ratioText = (r) => (r === undefined ? '–' : `${r.median.toFixed(2)} (${r.least.toFixed(2)}–${r.greatest.toFixed(2)})`);
const vertices = (count) => (count >= 1 << 20 ? `${count / (1 << 20)}M` : `${count / 1024}k`);
console.log(`ns per vertex (6 floats: a record, or a position and a normal for the Floats blends), node ` +
    `${process.version}, ${cpus()[0]?.model ?? 'unknown CPU'}; ${rounds} rounds`);
console.log('');
console.log('| blend | vertices | kernel alone | wasm SIMD128 | wasm plain | SIMD128 + copies | ' +
    `JavaScript | native${cpuFlags ? ` (${cpuFlags})` : ''} | SIMD128 ÷ native |`);
console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|');
for (const r of rows)
    console.log(`| ${r.blend} | ${vertices(r.count)} | ${f(r.kernel)} | ${f(r.simd)} | ${f(r.plain)} | ` +
        `${f(r.copies)} | ${f(r.javascript)} | ${f(r.native)} | ${ratioText(r.ratio)} |`);
console.log('');
console.log(agree ? 'The SIMD128 (package and export), plain and JavaScript results are the same bits.'
    : 'THE RESULTS DIFFER: the SIMD128, plain and JavaScript outputs are not the same bits.');
if (!args.native)
    console.log('(no --native: the native columns are empty)');
process.exitCode = agree ? 0 : 1;
