#!/usr/bin/env node
// The npm package's blends side by side in one run, as ns per vertex of the
// three blends of 6-float records (the viewer's) at 16k and 1M vertices, and
// of the three Floats blends on the same floats (6 a vertex: a position and a
// normal attribute of itemSize 3 cost the same):
//   wasm SIMD128          the SIMD128 build on Records (no copies)
//   wasm plain            the plain build on Records
//   SIMD128 + copies      the SIMD128 build on ordinary Float32Arrays, copied in and out
//   JavaScript            a plain JavaScript loop of the same numeric model
//                         (Math.fround at each rounding; the store rounds the result)
//   native                libMorvane with the kernel it picks for this CPU (native_bench.c)
// Each figure is the best of 7 batches of at least 20 ms, after one batch to warm up.
// Not a test: it checks only that the three JavaScript-side results agree bit for bit.
//
// node blend_bench.mjs --package build/js/morvane [--native build/bin/morvane_native_bench]
//                      [--sizes 16384,1048576]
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
    },
});
if (!args.package) {
    console.error('usage: node blend_bench.mjs --package DIR [--native PROGRAM] [--sizes N,N...]');
    process.exit(2);
}
const sizes = args.sizes.split(',').map(Number);
const { load } = await import(pathToFileURL(`${args.package}/node.js`).href);
const simd = await load({ simd: true });
const plain = await load({ simd: false });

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

const native = new Map();
if (args.native) {
    const out = execFileSync(args.native, sizes.map(String), { encoding: 'utf8' });
    for (const line of out.trim().split('\n')) {
        const [name, count, ns] = line.split(' ');
        native.set(`${name} ${count}`, Number(ns));
    }
}

// Float by float the same arithmetic.
javascript.linearFloats = javascript.linearEx;
javascript.hermiteFloats = javascript.hermiteEx;
javascript.catmullRomFloats = javascript.catmullRomEx;

const blends = ['linearEx', 'hermiteEx', 'catmullRomEx', 'linearFloats', 'hermiteFloats', 'catmullRomFloats'];
const rows = [];
let agree = true;
for (const count of sizes) {
    const n = count * 6;
    const arrays = [0, 1, 2, 3].map(() => null);
    const all = coordinates(4 * n);
    for (let j = 0; j < 4; ++j)
        arrays[j] = all.slice(j * n, (j + 1) * n);
    const inModule = (m) => {
        const p = arrays.map((a) => {
            const r = m.records(count, 6);
            r.array.set(a);
            return r;
        });
        return { p, dest: m.records(count, 6) };
    };
    const s = inModule(simd), pl = inModule(plain);
    const copyDest = new Float32Array(n), jsDest = new Float32Array(n);
    for (const name of blends) {
        const inputs = (p) => (name.startsWith('linear') ? [p[1], p[2]] : p);
        const t = 0.37;
        const row = { blend: name, count };
        row.simd = nsPerVertex(count, () => simd[name](s.dest, ...inputs(s.p), t));
        row.plain = nsPerVertex(count, () => plain[name](pl.dest, ...inputs(pl.p), t));
        row.copies = nsPerVertex(count, () => simd[name](copyDest, ...inputs(arrays), t));
        row.javascript = nsPerVertex(count, () => javascript[name](jsDest, ...inputs(arrays), t));
        row.native = native.get(`${name} ${count}`);
        const bits = (a) => new Uint32Array(a.buffer, a.byteOffset, a.length);
        const same = (a, b) => bits(a).every((x, i) => x === bits(b)[i]);
        agree &&= same(s.dest.array, jsDest) && same(pl.dest.array, jsDest) && same(copyDest, jsDest);
        rows.push(row);
    }
    for (const r of [...s.p, s.dest, ...pl.p, pl.dest])
        r.free();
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
const vertices = (count) => (count >= 1 << 20 ? `${count / (1 << 20)}M` : `${count / 1024}k`);
console.log(`ns per vertex (6 floats: a record, or a position and a normal for the Floats blends), node ` +
    `${process.version}, ${cpus()[0]?.model ?? 'unknown CPU'}`);
console.log('');
console.log('| blend | vertices | wasm SIMD128 | wasm plain | SIMD128 + copies | JavaScript | native' +
    `${cpuFlags ? ` (${cpuFlags})` : ''} |`);
console.log('|---|---:|---:|---:|---:|---:|---:|');
for (const r of rows)
    console.log(`| ${r.blend} | ${vertices(r.count)} | ${f(r.simd)} | ${f(r.plain)} | ${f(r.copies)} | ${f(r.javascript)} | ` +
        `${f(r.native)} |`);
console.log('');
console.log(agree ? 'The SIMD128, plain and JavaScript results are the same bits.'
    : 'THE RESULTS DIFFER: the SIMD128, plain and JavaScript outputs are not the same bits.');
if (!args.native)
    console.log('(no --native: the native column is empty)');
process.exitCode = agree ? 0 : 1;
