// The numeric model of morvane.h for one component, in plain JavaScript:
// numbers are IEEE doubles, and Math.fround rounds to a 32-bit float where
// the model rounds. The oracle of the package's tests.
const single = Math.fround;

export function linear(a, b, t) {
    return single((b - a) * t + a);
}

export function hermiteWeights(t) {
    const q = t * t, c = q * t;
    return {
        h00: single(c + c - q * 3 + 1),
        h01: single(c * -2 + q * 3),
        h10: single(c - (q + q) + t),
        h11: single(c - q),
    };
}

export function hermite(a, b, e, f, w) {
    const d = single(e - b);
    const m1 = single((b - a + d) * 0.5);
    const m2 = single((f - e + d) * 0.5);
    return single(w.h11 * m2 + w.h10 * m1 + w.h01 * e + w.h00 * b);
}

export function catmullRomWeights(t) {
    const q = t * t, s = single(q), c = q * t, h = single(c * 0.5);
    return {
        w0: single(s - h - t * 0.5),
        w1: single(c * 1.5 - s * 2.5 + 1),
        w2: s + s - c * 1.5 + t * 0.5,
        w3: h - s * 0.5,
    };
}

export function catmullRom(a, b, e, f, w) {
    return single(w.w1 * b + w.w0 * a + w.w3 * f + w.w2 * e);
}

// dest[i] for every i, as the package's blend `name` computes it; t is rounded
// to a float first, as the C functions' float parameter does.
export function blend(name, p0, p1, p2, p3, t) {
    t = single(t);
    const n = p1.length, out = new Float32Array(n);
    if (name.startsWith('linear')) {
        for (let i = 0; i < n; ++i)
            out[i] = linear(p1[i], p2[i], t);
    } else if (name.startsWith('hermite')) {
        const w = hermiteWeights(t);
        for (let i = 0; i < n; ++i)
            out[i] = hermite(p0[i], p1[i], p2[i], p3[i], w);
    } else {
        const w = catmullRomWeights(t);
        for (let i = 0; i < n; ++i)
            out[i] = catmullRom(p0[i], p1[i], p2[i], p3[i], w);
    }
    return out;
}
