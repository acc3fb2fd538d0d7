// A loaded module's blends and Records: the arrays' way into the module's
// memory and back. The checks of the arguments are in checks.js.
import {
    bufferOf, byteOffsetOf, checkArity, checkLengths, checkOverlaps, checkRecords, checkRecordsArguments, checkT,
    checkWholeRecords, deadView, isFloat32Array, lengthOf, notAnArray, staleView, typedSet,
} from './checks.js';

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

// The live Records' blocks of the module's memory, ordered by address: a view
// of the memory is used in place only where it lies inside one of them.
class LiveBlocks {
    #starts = [];
    #ends = [];

    // The index of the last block starting at or before byte `at`, or -1.
    #before(at) {
        let low = 0, high = this.#starts.length;
        while (low < high) {
            const middle = (low + high) >>> 1;
            if (this.#starts[middle] <= at)
                low = middle + 1;
            else
                high = middle;
        }
        return low - 1;
    }
    add(start, bytes) {
        const i = this.#before(start) + 1;
        this.#starts.splice(i, 0, start);
        this.#ends.splice(i, 0, start + bytes);
    }
    remove(start) {
        const i = this.#before(start);
        if (i >= 0 && this.#starts[i] === start) {
            this.#starts.splice(i, 1);
            this.#ends.splice(i, 1);
        }
    }
    holds(start, bytes) {
        const i = this.#before(start);
        return i >= 0 && start + bytes <= this.#ends[i];
    }
}

const ARGUMENTS = {
    linear: ['dest', 'p1', 'p2'],
    spline: ['dest', 'p0', 'p1', 'p2', 'p3'],
};

export function makeModule(exports, simd, growth) {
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
    const live = new LiveBlocks();
    const finalizer = new FinalizationRegistry((pointer) => {
        live.remove(pointer);
        exports.free(pointer);
    });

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
            if (s.pointer !== 0) {
                live.remove(s.pointer);
                exports.free(s.pointer);
            }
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
        checkRecordsArguments(arguments.length, count, floatsPerRecord);
        const length = count * floatsPerRecord;
        const pointer = allocate(length, `records(${count}, ${floatsPerRecord})`);
        heap.fill(0, pointer >>> 2, (pointer >>> 2) + length);
        const state = { module: internals, pointer, length, floatsPerRecord, freed: false, view: null };
        const made = new Records(RECORDS_TOKEN, state);
        if (pointer !== 0) {
            live.add(pointer, length * 4);
            finalizer.register(made, pointer, made);
        }
        return made;
    }

    // One blend call: arrays[0] is dest, the others the inputs. Each array is a
    // Records of this module or a Float32Array. Records, and views of the
    // module's memory inside a live Records, are used in place; any other array
    // is copied in (and dest out) around the call. A view of the memory outside
    // every live Records is copied as it is now, before any allocation can
    // write there; as dest it is refused.
    function blend(name, kernel, floatsPerRecord, names, arrays, t) {
        const n = arrays.length;
        const pointers = [0, 0, 0, 0, 0];
        const inPlace = [false, false, false, false, false];
        let length = -1;
        refresh();
        for (let i = 0; i < n; ++i) {
            const a = arrays[i];
            let floats;
            const s = a instanceof Records ? stateOf(a) : undefined;
            if (s !== undefined) {
                checkRecords(name, names[i], s, floatsPerRecord, internals);
                pointers[i] = s.pointer;
                inPlace[i] = true;
                floats = s.length;
            } else if (isFloat32Array(a)) {
                const b = bufferOf.call(a);
                if (stale.has(b))
                    throw staleView(name, names[i]);
                floats = lengthOf.call(a);
                if (b === buffer) {
                    const at = byteOffsetOf.call(a), owner = owners.get(a);
                    // (a Records' own view is dead with its Records, though its memory went to others since)
                    if (floats === 0 || (owner ? !stateOf(owner).freed : live.holds(at, floats * 4))) {
                        pointers[i] = at;
                        inPlace[i] = true;
                    } else if (i === 0) {
                        throw deadView(name, names[i]);
                    } else {
                        arrays[i] = new Float32Array(floats);
                        typedSet.call(arrays[i], a);
                    }
                }
            } else {
                throw notAnArray(name, names[i], a);
            }
            if (length === -1)
                length = floats;
            else
                checkLengths(name, names, names[i], floats, length);
        }
        checkT(name, t);
        const count = checkWholeRecords(name, length, floatsPerRecord);
        checkOverlaps(name, names, pointers.slice(0, n), inPlace, length);
        if (count === 0)
            return arrays[0];

        // Scratch floats for the arrays not used in place, each distinct array once.
        const offsets = [-1, -1, -1, -1, -1];
        let floats = 0;
        for (let i = 0; i < n; ++i) {
            if (inPlace[i])
                continue;
            const j = arrays.indexOf(arrays[i]);
            offsets[i] = j < i ? offsets[j] : (floats += length) - length;
        }
        const what = `${name} of ${floatsPerRecord === 1 ? `${length} floats` : `${count} records`}`;
        const scratch = floats > 0 ? allocate(floats, what) : 0;
        try {
            for (let i = 0; i < n; ++i) {
                if (inPlace[i])
                    continue;
                pointers[i] = scratch + offsets[i] * 4;
                if (i > 0 && arrays.indexOf(arrays[i], 1) === i) // each input once
                    typedSet.call(heap, arrays[i], pointers[i] >>> 2);
            }
            if (n === 3)
                kernel(pointers[0], pointers[1], pointers[2], count, t);
            else
                kernel(pointers[0], pointers[1], pointers[2], pointers[3], pointers[4], count, t);
            if (!inPlace[0]) {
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
            checkArity(name, ARGUMENTS.linear, arguments.length);
            return blend(name, kernel, floatsPerRecord, ARGUMENTS.linear, [dest, p1, p2], t);
        };
    const spline = (name, kernel, floatsPerRecord) =>
        function (dest, p0, p1, p2, p3, t) {
            checkArity(name, ARGUMENTS.spline, arguments.length);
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
        // (floats of any number: "records" of one float each)
        linearFloats: linear('linearFloats', exports.AnimateFloatsLinear, 1),
        hermiteFloats: spline('hermiteFloats', exports.AnimateFloatsHermite, 1),
        catmullRomFloats: spline('catmullRomFloats', exports.AnimateFloatsCatmullRom, 1),
        records,
    });
}
