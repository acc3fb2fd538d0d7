// The package's checks of its arguments, each throwing a TypeError or
// RangeError whose message begins "morvane: " and names what was wrong. The
// blends in module.js call them before they touch the module's memory.

export const MAX_COUNT = 0x7fffffff; // the record functions' int count

export function describe(value) {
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
const tagOf = getter(Symbol.toStringTag);
export const lengthOf = getter('length'), bufferOf = getter('buffer'), byteOffsetOf = getter('byteOffset');
export const isFloat32Array = (value) => tagOf.call(value) === 'Float32Array';
export const typedSet = TypedArray.prototype.set;

/** A blend's arguments: blend(name, names) as the blend's signature, e.g. "linear(dest, p1, p2, t)". */
export function checkArity(name, names, given) {
    const expected = names.length + 1;
    if (given !== expected)
        throw new TypeError(`morvane: ${name}(${names.join(', ')}, t) takes ${expected} arguments, not ${given}`);
}

export function checkT(name, t) {
    if (typeof t !== 'number')
        throw new TypeError(`morvane: ${name}: t must be a number, not ${describe(t)}`);
}

export function notAnArray(name, what, value) {
    return new TypeError(`morvane: ${name}: ${what} must be a Float32Array or Records, not ${describe(value)}`);
}

export function checkRecords(name, what, state, floatsPerRecord, internals) {
    if (state.module !== internals)
        throw new TypeError(`morvane: ${name}: ${what} belongs to another load() of the module`);
    if (state.freed)
        throw new TypeError(`morvane: ${name}: ${what} was freed`);
    // (the float blends take Records of either kind: floatsPerRecord 1)
    if (floatsPerRecord !== 1 && state.floatsPerRecord !== floatsPerRecord) {
        const other = floatsPerRecord === 8 ? `${name}Ex` : name.slice(0, -2);
        throw new TypeError(`morvane: ${name} blends ${floatsPerRecord}-float records; ${what} holds ` +
            `${state.floatsPerRecord}-float records (use ${other})`);
    }
}

export function staleView(name, what) {
    return new TypeError(`morvane: ${name}: ${what} is a view of the module's memory from before it grew, which ` +
        'detached it: take records.array again');
}

// A view of the module's memory outside every live Records (of records that
// were freed, or of memory that no records() gave out) may be written by the
// next allocation: it is no place to write a result in.
export function deadView(name, what) {
    return new TypeError(`morvane: ${name}: ${what} is a view of the module's memory outside every live Records ` +
        '(its records were freed, or records() never gave it out): blend into a Records\' array or an ordinary ' +
        'Float32Array');
}

export function checkLengths(name, names, what, floats, length) {
    if (floats !== length)
        throw new RangeError(`morvane: ${name}: ${what} holds ${floats} floats, ${names[0]} ${length}: ` +
            'all arrays must be of one length');
}

export function checkWholeRecords(name, length, floatsPerRecord) {
    if (length % floatsPerRecord !== 0)
        throw new RangeError(`morvane: ${name}: the arrays hold ${length} floats, which is no whole number of ` +
            `${floatsPerRecord}-float records`);
    const count = length / floatsPerRecord;
    if (floatsPerRecord !== 1 && count > MAX_COUNT)
        throw new RangeError(`morvane: ${name}: ${count} records, more than ${MAX_COUNT}`);
    return count;
}

// dest may be the very array of an input; in the module's memory no other overlap is allowed.
export function checkOverlaps(name, names, pointers, inPlace, length) {
    if (!inPlace[0])
        return;
    const start = pointers[0], end = start + length * 4;
    for (let i = 1; i < pointers.length; ++i)
        if (inPlace[i] && pointers[i] !== start && pointers[i] < end && start < pointers[i] + length * 4)
            throw new RangeError(`morvane: ${name}: ${names[0]} overlaps ${names[i]} without being it: ` +
                'dest may only be the very array of an input');
}

export function checkRecordsArguments(given, count, floatsPerRecord) {
    if (given !== 2)
        throw new TypeError(`morvane: records(count, floatsPerRecord) takes 2 arguments, not ${given}`);
    if (typeof count !== 'number' || !Number.isInteger(count))
        throw new TypeError(`morvane: records: count must be a whole number, not ${describe(count)}`);
    if (floatsPerRecord !== 6 && floatsPerRecord !== 8)
        throw new RangeError(`morvane: records: floatsPerRecord must be 8 or 6, not ${describe(floatsPerRecord)}`);
    if (count < 0 || count > MAX_COUNT)
        throw new RangeError(`morvane: records: count must be 0 to ${MAX_COUNT}, not ${count}`);
}

export function checkLoadOptions(options) {
    if (options === null || typeof options !== 'object')
        throw new TypeError(`morvane: load(options): options must be an object, not ${describe(options)}`);
    if (options.simd !== undefined && typeof options.simd !== 'boolean')
        throw new TypeError(`morvane: load(options): options.simd must be true or false, not ${describe(options.simd)}`);
}
