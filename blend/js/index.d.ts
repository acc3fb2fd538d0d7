// Types of the npm package morvane: Morvane's vertex-array blends, bit for bit
// the native library's, in WebAssembly.

/** An array of records: a Float32Array anywhere, or Records in the module's memory (used without copying). */
export type Floats = Float32Array | Records;

/**
 * Records in the module's memory, made by `records(count, floatsPerRecord)`.
 * The blends use them in place, and views of them (`array`, or a subarray of
 * it) while the Records live; a view of freed records is read as an ordinary
 * array and refused as `dest`. A growth of the module's memory (which any
 * allocation in it may cause) detaches the Float32Array views of the old
 * memory: `array` then gives a new view of the same records, so keep the
 * Records and take `array` when needed.
 */
export declare class Records {
    private constructor();
    /** The records as a Float32Array view of the module's memory, renewed after the memory grows. */
    readonly array: Float32Array;
    /** The number of records. */
    readonly count: number;
    /** 8 (the records of linear, hermite, catmullRom) or 6 (of linearEx, hermiteEx, catmullRomEx). */
    readonly floatsPerRecord: 6 | 8;
    /** The number of floats: count * floatsPerRecord. */
    readonly length: number;
    /** Whether free() was called. */
    readonly freed: boolean;
    /** Gives the memory back to the module now (else it goes back once the Records and its views are garbage). */
    free(): void;
}

/**
 * A loaded module. Each blend writes `dest` and returns it; every array holds
 * the same whole number of records (8 floats for linear, hermite, catmullRom;
 * 6 for the Ex blends: position x, y, z, normal nx, ny, nz; any number of
 * floats for the Floats blends), and `dest` may be
 * the very array of one input. `t` is rounded to a 32-bit float and used as
 * given: outside 0..1 it extrapolates. Anything else throws a TypeError or
 * RangeError. Every component follows the formulas of morvane.h.
 */
export interface Morvane {
    /** Whether this is the SIMD128 build (else the plain one). */
    readonly simd: boolean;
    /** dest = p1 + (p2 - p1) * t, component by component. */
    linear<D extends Floats>(dest: D, p1: Floats, p2: Floats, t: number): D;
    /** Cubic Hermite from p1 (t = 0) to p2 (t = 1), tangents from p0 and p3. */
    hermite<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /** Catmull-Rom from p1 (t = 0) to p2 (t = 1) as a weighted sum of p0..p3. */
    catmullRom<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /** linear on 6-float records. */
    linearEx<D extends Floats>(dest: D, p1: Floats, p2: Floats, t: number): D;
    /** hermite on 6-float records. */
    hermiteEx<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /** catmullRom on 6-float records. */
    catmullRomEx<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /**
     * linear on plain float arrays of any one length (three.js's attributes, positions alone): each float as a
     * record's component. Records of either kind are floats here.
     */
    linearFloats<D extends Floats>(dest: D, p1: Floats, p2: Floats, t: number): D;
    /** hermite on plain float arrays of any one length. */
    hermiteFloats<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /** catmullRom on plain float arrays of any one length. */
    catmullRomFloats<D extends Floats>(dest: D, p0: Floats, p1: Floats, p2: Floats, p3: Floats, t: number): D;
    /** count records of floatsPerRecord floats in the module's memory, all zero. */
    records(count: number, floatsPerRecord: 6 | 8): Records;
}

export interface LoadOptions {
    /**
     * true: the SIMD128 build, false: the plain one; by default SIMD128 where the engine has it. With `wasm`,
     * which of the two builds `wasm` is.
     */
    simd?: boolean;
    /**
     * The module, where the package's own file (fetched, or read from its file in node) is not the way: its URL
     * (a string is relative to the page), a Response (or a promise of one, as fetch() gives), its bytes, or the
     * module compiled.
     */
    wasm?: GlobalUrl | string | GlobalResponse | PromiseLike<GlobalResponse> | ArrayBuffer | ArrayBufferView |
        GlobalWasmModule;
}

// URL, Response and WebAssembly.Module where the program's libraries declare
// them (the DOM's, node's), and nothing where they do not.
type GlobalUrl = typeof globalThis extends { URL: { prototype: infer U } } ? U : never;
type GlobalResponse = typeof globalThis extends { Response: { prototype: infer R } } ? R : never;
type GlobalWasmModule = typeof globalThis extends { WebAssembly: { Module: { prototype: infer M } } } ? M : never;

/** Loads a module of its own, with its own memory. */
export declare function load(options?: LoadOptions): Promise<Morvane>;

/** Whether this engine runs WebAssembly SIMD128, which load() then uses. */
export declare function simdSupported(): boolean;
