// The blends the page runs, on inputs that both the page and the check make
// alike: 40 floats (five 8-float records) of random bits, all below 2 in size,
// denormals and negative zeros among them.
export const FLOATS = 40;
export const T = 0.3;

export function inputs() {
    const bits = new Uint32Array(1), asFloat = new Float32Array(bits.buffer);
    let state = 0x9e3779b9;
    return [0, 1, 2, 3].map(() => Float32Array.from({ length: FLOATS }, () => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        bits[0] = state & 0xbfffffff; // (no infinities or NaNs: exponents below 128)
        return asFloat[0];
    }));
}

// name -> the result's bits as hex, for the blends the module has.
export function run(m) {
    const p = inputs(), q = p.map((a) => a.subarray(1));
    const results = {
        linear: m.linear(new Float32Array(FLOATS), p[1], p[2], T),
        hermite: m.hermite(new Float32Array(FLOATS), ...p, T),
        catmullRom: m.catmullRom(new Float32Array(FLOATS), ...p, T),
        // (39 floats: no whole number of records)
        linearFloats: m.linearFloats(new Float32Array(FLOATS - 1), ...q.slice(1, 3), T),
        hermiteFloats: m.hermiteFloats(new Float32Array(FLOATS - 1), ...q, T),
        catmullRomFloats: m.catmullRomFloats(new Float32Array(FLOATS - 1), ...q, T),
    };
    const hex = {};
    for (const [name, floats] of Object.entries(results))
        hex[name] = [...new Uint32Array(floats.buffer)].map((b) => b.toString(16).padStart(8, '0')).join(' ');
    return hex;
}
