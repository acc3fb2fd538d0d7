// The package's declarations as a TypeScript program sees them once the
// package is installed: `tsc --strict --noEmit` passes on this file, and each
// line marked @ts-expect-error is an error.
import { load, simdSupported, Records, type Floats, type LoadOptions, type Morvane } from 'morvane';

const options: LoadOptions = { simd: simdSupported() };
const m: Morvane = await load(options);
const given: Morvane = await load({ wasm: new Uint8Array(8), simd: false }); // (es2022 alone: bytes, a string)
await load({ wasm: 'https://example.org/morvane-plain.wasm' });
const a = new Float32Array(8);
const out: Float32Array = m.linear(new Float32Array(8), a, a, 0.5);
const spline: Float32Array = m.catmullRom(out, a, a, a, a, 0.5);
const r: Records = m.records(4, 6);
const positions: Float32Array = m.hermiteFloats(new Float32Array(9), a, a, a, a, 0.5);
const inRecords: Records = m.linearFloats(r, r, positions.length === 9 ? r : r.array, 0.5);
const inPlace: Records = m.hermiteEx(r, r, r.array, r, r, 0.5);
const either: Floats = Math.random() < 0.5 ? inPlace : spline;
const sizes: number = r.count + r.length + r.floatsPerRecord;
const flags: boolean = m.simd && r.freed;
r.free();
export { either, sizes, flags, given, inRecords };

// @ts-expect-error: there are no records of 7 floats
m.records(1, 7);
// @ts-expect-error: t is a number
m.linear(out, a, a, '0.5');
// @ts-expect-error: a blend of 8-float records takes p0..p3 and t
m.catmullRom(out, a, a, a, 0.5);
// @ts-expect-error: only records() makes Records
new Records();
// @ts-expect-error: the inputs are Float32Arrays or Records
m.linearEx(out, [1, 2, 3, 4, 5, 6], a, 0.5);
// @ts-expect-error: the Floats blends take typed float arrays only
m.catmullRomFloats(out, a, a, a, [0], 0.5);
// @ts-expect-error: the module is no number
load({ wasm: 3 });
// @ts-expect-error: a Records' array is read-only
r.array = new Float32Array(24);
