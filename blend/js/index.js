// morvane: Morvane's blends of whole vertex arrays (linear, Hermite,
// Catmull-Rom) for JavaScript, with the very output bits of the native library.
// The blends run in WebAssembly, built by emscripten from the library's own
// sources: the SIMD128 build where the engine has SIMD128, else the plain one.
// No dependencies; the two modules lie beside this file.

const SIMD_MODULE = 'morvane-simd128.wasm';
const PLAIN_MODULE = 'morvane-plain.wasm';

// (func (result v128) v128.const 0 f64x2.promote_low_f32x4 f32x4.demote_f64x2_zero):
// valid where the engine has the SIMD128 conversions the kernels use.
const SIMD_PROBE = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, 0x03, 0x02, 0x01, 0x00,
    0x0a, 0x1a, 0x01, 0x18, 0x00, 0xfd, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xfd, 0x5f, 0xfd, 0x5e, 0x0b,
]);

/** Whether this engine runs WebAssembly SIMD128, which load() then uses. */
export function simdSupported() {
    return typeof WebAssembly === 'object' && WebAssembly.validate(SIMD_PROBE);
}

async function moduleBytes(file) {
    const url = new URL(file, import.meta.url);
    if (url.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`morvane: cannot fetch ${url}: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
}

const MAX_COUNT = 0x7fffffff; // the C functions' int count

function describe(value) {
    if (value === null)
        return 'null';
    if (typeof value !== 'object' && typeof value !== 'function')
        return typeof value === 'string' ? `the string "${value}"` : `${typeof value} ${String(value)}`;
    const name = value.constructor && value.constructor.name;
    return name ? `a ${name}` : 'an object';
}

// The typed arrays' own getters: a subclass cannot lie about its length or
// place, and arrays of other realms are recognised.
const TypedArray = Object.getPrototypeOf(Float32Array); // %TypedArray%
const getter = (key) => Object.getOwnPropertyDescriptor(TypedArray.prototype, key).get;
const tagOf = getter(Symbol.toStringTag), lengthOf = getter('length');
const bufferOf = getter('buffer'), byteOffsetOf = getter('byteOffset');
const isFloat32Array = (value) => tagOf.call(value) === 'Float32Array';
const typedSet = TypedArray.prototype.set;

let stateOf; // Records -> its state, for the blends

/**
 * Records in the module's memory: the blends use them without copying. `array`
 * is a Float32Array view of them; a growth of the memory (which any allocation
 * in the module may cause: records(), or a blend of ordinary arrays) detaches
 * the views of the old memory, and `array` then gives a new view of the same
 * records. Keep the Records, not the view.
 */
export class Records {
    #state;

    static {
        stateOf = (value) => (#state in value ? value.#state : undefined);
    }

    constructor(token, state) {
        if (token !== RECORDS_TOKEN)
            throw new TypeError('morvane: Records are made by records(count, floatsPerRecord) of a loaded module');
        this.#state = state;
    }

    /** The records as a Float32Array view of the module's memory, renewed after the memory grows. */
    get array() {
        const s = this.#state;
        if (s.freed)
            throw new TypeError('morvane: these Records were freed');
        return s.module.view(s, this);
    }
    /** The number of records. */
    get count() {
        return this.#state.length / this.#state.floatsPerRecord;
    }
    /** 8 (the records of linear, hermite, catmullRom) or 6 (of the Ex blends). */
    get floatsPerRecord() {
        return this.#state.floatsPerRecord;
    }
    /** The number of floats: count * floatsPerRecord. */
    get length() {
        return this.#state.length;
    }
    /** Whether free() was called. */
    get freed() {
        return this.#state.freed;
    }
    /** Gives the records' memory back to the module at once (else when they are garbage). */
    free() {
        const s = this.#state;
        if (!s.freed)
            s.module.release(s, this);
    }
}
const RECORDS_TOKEN = Symbol('morvane.Records');

const ARGUMENTS = {
    linear: ['dest', 'p1', 'p2'],
    spline: ['dest', 'p0', 'p1', 'p2', 'p3'],
};

function makeModule(exports, simd, growth) {
    const memory = exports.memory;
    let buffer = memory.buffer;
    let heap = new Float32Array(buffer);
    const stale = new WeakSet(); // the buffers before each growth: their views are detached
    const refresh = () => {
        if (memory.buffer !== buffer) {
            stale.add(buffer);
            buffer = memory.buffer;
            heap = new Float32Array(buffer);
        }
    };
    growth.notify = refresh;

    // A view keeps its Records alive, so that the records are not freed under it.
    const owners = new WeakMap();
    const finalizer = new FinalizationRegistry((pointer) => exports.free(pointer));

    const internals = {
        view(s, records) {
            refresh();
            if (s.view === null || s.view.buffer !== buffer) {
                s.view = new Float32Array(buffer, s.pointer, s.length);
                owners.set(s.view, records);
            }
            return s.view;
        },
        release(s, records) {
            finalizer.unregister(records);
            if (s.pointer !== 0)
                exports.free(s.pointer);
            s.freed = true;
            s.view = null;
        },
    };

    const allocate = (floats, what) => {
        // (malloc takes 32 bits: a larger size would wrap around)
        const pointer = floats === 0 || floats * 4 > 0xffff0000 ? 0 : exports.malloc(floats * 4) >>> 0;
        if (floats !== 0 && pointer === 0)
            throw new RangeError(`morvane: the module's memory cannot hold ${floats * 4} more bytes (${what})`);
        refresh();
        return pointer;
    };

    function records(count, floatsPerRecord) {
        if (arguments.length !== 2)
            throw new TypeError(`morvane: records(count, floatsPerRecord) takes 2 arguments, not ${arguments.length}`);
        if (typeof count !== 'number' || !Number.isInteger(count))
            throw new TypeError(`morvane: records: count must be a whole number, not ${describe(count)}`);
        if (floatsPerRecord !== 6 && floatsPerRecord !== 8)
            throw new RangeError(`morvane: records: floatsPerRecord must be 8 or 6, not ${describe(floatsPerRecord)}`);
        if (count < 0 || count > MAX_COUNT)
            throw new RangeError(`morvane: records: count must be 0 to ${MAX_COUNT}, not ${count}`);
        const length = count * floatsPerRecord;
        const pointer = allocate(length, `records(${count}, ${floatsPerRecord})`);
        heap.fill(0, pointer >>> 2, (pointer >>> 2) + length);
        const state = { module: internals, pointer, length, floatsPerRecord, freed: false, view: null };
        const made = new Records(RECORDS_TOKEN, state);
        if (pointer !== 0)
            finalizer.register(made, pointer, made);
        return made;
    }

    // One blend call: arrays[0] is dest, the others the inputs. Each array is a
    // Records of this module or a Float32Array: one that lives in the module's
    // memory is used in place, any other is copied in (and dest out) around
    // the call.
    function blend(name, kernel, floatsPerRecord, names, arrays, t) {
        const n = arrays.length;
        const pointers = [0, 0, 0, 0, 0];
        const copies = [-1, -1, -1, -1, -1]; // offset in the scratch floats, or -1: used in place
        let length = -1;
        refresh();
        for (let i = 0; i < n; ++i) {
            const a = arrays[i];
            let floats;
            const s = a instanceof Records ? stateOf(a) : undefined;
            if (s !== undefined) {
                if (s.module !== internals)
                    throw new TypeError(`morvane: ${name}: ${names[i]} belongs to another load() of the module`);
                if (s.freed)
                    throw new TypeError(`morvane: ${name}: ${names[i]} was freed`);
                if (s.floatsPerRecord !== floatsPerRecord) {
                    const other = floatsPerRecord === 8 ? `${name}Ex` : name.slice(0, -2);
                    throw new TypeError(`morvane: ${name} blends ${floatsPerRecord}-float records; ${names[i]} holds ` +
                        `${s.floatsPerRecord}-float records (use ${other})`);
                }
                pointers[i] = s.pointer;
                copies[i] = -1;
                floats = s.length;
            } else if (isFloat32Array(a)) {
                const b = bufferOf.call(a);
                if (stale.has(b))
                    throw new TypeError(`morvane: ${name}: ${names[i]} is a view of the module's memory from before ` +
                        'it grew, which detached it: take records.array again');
                if (b === buffer) {
                    pointers[i] = byteOffsetOf.call(a);
                    copies[i] = -1;
                } else {
                    copies[i] = 0;
                }
                floats = lengthOf.call(a);
            } else {
                throw new TypeError(`morvane: ${name}: ${names[i]} must be a Float32Array or Records, not ${describe(a)}`);
            }
            if (length === -1) {
                length = floats;
            } else if (floats !== length) {
                throw new RangeError(`morvane: ${name}: ${names[i]} holds ${floats} floats, ${names[0]} ${length}: ` +
                    'all arrays must be of one length');
            }
        }
        if (typeof t !== 'number')
            throw new TypeError(`morvane: ${name}: t must be a number, not ${describe(t)}`);
        if (length % floatsPerRecord !== 0)
            throw new RangeError(`morvane: ${name}: the arrays hold ${length} floats, which is no whole number of ` +
                `${floatsPerRecord}-float records`);
        const count = length / floatsPerRecord;
        if (count > MAX_COUNT)
            throw new RangeError(`morvane: ${name}: ${count} records, more than ${MAX_COUNT}`);
        // dest may be the very array of an input; in the module's memory no other overlap is allowed.
        if (copies[0] === -1) {
            const start = pointers[0], end = start + length * 4;
            for (let i = 1; i < n; ++i)
                if (copies[i] === -1 && pointers[i] !== start && pointers[i] < end && start < pointers[i] + length * 4)
                    throw new RangeError(`morvane: ${name}: ${names[0]} overlaps ${names[i]} without being it: ` +
                        'dest may only be the very array of an input');
        }
        if (count === 0)
            return arrays[0];

        let scratch = 0, floats = 0;
        for (let i = 0; i < n; ++i) {
            if (copies[i] === -1)
                continue;
            let j = 0;
            while (j < i && arrays[j] !== arrays[i])
                ++j;
            copies[i] = j < i ? copies[j] : (floats += length) - length;
        }
        if (floats > 0)
            scratch = allocate(floats, `${name} of ${count} records`);
        try {
            for (let i = 0; i < n; ++i) {
                if (copies[i] === -1)
                    continue;
                pointers[i] = scratch + copies[i] * 4;
                if (i > 0 && arrays.indexOf(arrays[i], 1) === i) // each input once
                    typedSet.call(heap, arrays[i], pointers[i] >>> 2);
            }
            if (n === 3)
                kernel(pointers[0], pointers[1], pointers[2], count, t);
            else
                kernel(pointers[0], pointers[1], pointers[2], pointers[3], pointers[4], count, t);
            if (copies[0] !== -1) {
                refresh();
                typedSet.call(arrays[0], heap.subarray(pointers[0] >>> 2, (pointers[0] >>> 2) + length));
            }
        } finally {
            if (scratch !== 0)
                exports.free(scratch);
        }
        return arrays[0];
    }

    const linear = (name, kernel, floatsPerRecord) =>
        function (dest, p1, p2, t) {
            if (arguments.length !== 4)
                throw new TypeError(`morvane: ${name}(dest, p1, p2, t) takes 4 arguments, not ${arguments.length}`);
            return blend(name, kernel, floatsPerRecord, ARGUMENTS.linear, [dest, p1, p2], t);
        };
    const spline = (name, kernel, floatsPerRecord) =>
        function (dest, p0, p1, p2, p3, t) {
            if (arguments.length !== 6)
                throw new TypeError(`morvane: ${name}(dest, p0, p1, p2, p3, t) takes 6 arguments, not ${arguments.length}`);
            return blend(name, kernel, floatsPerRecord, ARGUMENTS.spline, [dest, p0, p1, p2, p3], t);
        };

    return Object.freeze({
        simd,
        linear: linear('linear', exports.AnimateKeyFramesLinear, 8),
        hermite: spline('hermite', exports.AnimateKeyFramesHermite, 8),
        catmullRom: spline('catmullRom', exports.AnimateKeyFramesCatmullRom, 8),
        linearEx: linear('linearEx', exports.AnimateKeyFramesLinearEx, 6),
        hermiteEx: spline('hermiteEx', exports.AnimateKeyFramesHermiteEx, 6),
        catmullRomEx: spline('catmullRomEx', exports.AnimateKeyFramesCatmullRomEx, 6),
        records,
    });
}

/**
 * Loads the module: the SIMD128 build where the engine has SIMD128, else the
 * plain build; options.simd = true or false asks for one of them. Each call
 * makes a module of its own, with its own memory.
 */
export async function load(options = {}) {
    if (options === null || typeof options !== 'object')
        throw new TypeError(`morvane: load(options): options must be an object, not ${describe(options)}`);
    const { simd = simdSupported() } = options;
    if (typeof simd !== 'boolean')
        throw new TypeError(`morvane: load(options): options.simd must be true or false, not ${describe(simd)}`);
    if (simd && !simdSupported())
        throw new Error('morvane: load({ simd: true }): this engine has no WebAssembly SIMD128');
    const bytes = await moduleBytes(simd ? SIMD_MODULE : PLAIN_MODULE);
    const growth = { notify() {} };
    const { instance } = await WebAssembly.instantiate(bytes, {
        env: { emscripten_notify_memory_growth: () => growth.notify() },
    });
    instance.exports._initialize();
    return makeModule(instance.exports, simd, growth);
}
