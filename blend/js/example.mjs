import { load } from 'morvane';

const m = await load(); // the SIMD128 build where the engine has it, else the plain one

// One vertex (position, then normal) in four key frames: the segment runs
// from `start` to `end`, `before` and `after` shape the spline's tangents.
const before = new Float32Array([0, 0, 0, 0, 0, 1]);
const start = new Float32Array([1, 0, 0, 0, 0, 1]);
const end = new Float32Array([2, 2, 0, 0, 1, 0]);
const after = new Float32Array([3, 2, 0, 0, 1, 0]);
const out = new Float32Array(6);

// A quarter of the way through the segment.
m.linearEx(out, start, end, 0.25);
console.log('linear     ', ...out.subarray(0, 3));
m.catmullRomEx(out, before, start, end, after, 0.25);
console.log('catmull-rom', ...out.subarray(0, 3));

// Many vertices: records in the module's memory are blended without copies.
const keys = [0, 1, 2, 3].map((k) => {
    const frame = m.records(10000, 6);
    frame.array.fill(k);
    return frame;
});
const pose = m.records(10000, 6);
m.hermiteEx(pose, ...keys, 0.5);
console.log('hermite    ', pose.array[0], pose.array[59999]);
