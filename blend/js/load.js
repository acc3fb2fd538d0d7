// Finding, compiling and starting the WebAssembly module for load(). The two
// builds lie beside this file; each is named by a literal
// `new URL('./…', import.meta.url)`, the one form bundlers (Vite, webpack 5,
// Rollup, esbuild, Parcel) recognise, emit as an asset and rewrite. This file
// imports nothing of node: node.js hands in a reader of file: URLs.
import { checkLoadOptions, describe } from './checks.js';
import { makeModule } from './module.js';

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

// The builds' own places: literals, for the bundlers (see above).
const simdModuleUrl = () => new URL('./morvane-simd128.wasm', import.meta.url);
const plainModuleUrl = () => new URL('./morvane-plain.wasm', import.meta.url);

const isResponse = (value) => typeof Response === 'function' && value instanceof Response;
const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value) ||
    Object.prototype.toString.call(value) === '[object ArrayBuffer]'; // (of another realm too)

async function responseBytes(response, where) {
    if (!response.ok)
        throw new Error(`morvane: cannot fetch ${where}: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
}

// A string is a URL, relative to the page where there is one.
function urlOf(text) {
    try {
        return new URL(text, globalThis.location?.href);
    } catch {
        throw new TypeError(`morvane: load(options): options.wasm "${text}" is no URL (outside a page, give an ` +
            'absolute one, or the file\'s bytes)');
    }
}

// options.wasm, or the build's URL, as something WebAssembly.instantiate takes.
async function moduleSource(wasm, simd, readFileUrl) {
    if (wasm === undefined)
        wasm = simd ? simdModuleUrl() : plainModuleUrl();
    if (typeof wasm === 'string')
        wasm = urlOf(wasm);
    if (wasm instanceof URL) {
        if (wasm.protocol === 'file:' && readFileUrl)
            return readFileUrl(wasm);
        return responseBytes(await fetch(wasm), wasm.href);
    }
    if (isResponse(wasm))
        return responseBytes(wasm, wasm.url || 'the Response');
    if (isBytes(wasm) || wasm instanceof WebAssembly.Module)
        return wasm;
    throw new TypeError('morvane: load(options): options.wasm must be a URL, a Response, bytes (an ArrayBuffer or a ' +
        `typed array) or a WebAssembly.Module, not ${describe(wasm)}`);
}

const BLEND_EXPORTS = ['AnimateKeyFramesLinear', 'AnimateKeyFramesHermite', 'AnimateKeyFramesCatmullRom',
    'AnimateKeyFramesLinearEx', 'AnimateKeyFramesHermiteEx', 'AnimateKeyFramesCatmullRomEx', 'AnimateFloatsLinear',
    'AnimateFloatsHermite', 'AnimateFloatsCatmullRom', 'malloc', 'free'];

// Bytes that are no WebAssembly module (an HTML page served in place of a
// missing file, say) fail to compile: the message names where they came from.
async function instantiate(source, imports, wasm) {
    try {
        return source instanceof WebAssembly.Module ? await WebAssembly.instantiate(source, imports)
            : (await WebAssembly.instantiate(source, imports)).instance;
    } catch (error) {
        const where = wasm === undefined ? 'the module beside the package' : describe(wasm);
        throw new Error(`morvane: load(): ${where} is no Morvane WebAssembly module: ${error.message}`, { cause: error });
    }
}

/**
 * load(options) of the entry points: readFileUrl(url) reads a file: URL's
 * bytes (node), or is null where fetch() is the way.
 */
export async function loadModule(options, readFileUrl) {
    checkLoadOptions(options);
    const { simd = simdSupported(), wasm } = options;
    if (simd && !simdSupported())
        throw new Error('morvane: load({ simd: true }): this engine has no WebAssembly SIMD128');
    const given = typeof wasm?.then === 'function' ? await wasm : wasm; // (fetch()'s promise)
    const source = await moduleSource(given, simd, readFileUrl);
    const growth = { notify() {} };
    const instance = await instantiate(source, {
        env: { emscripten_notify_memory_growth: () => growth.notify() },
    }, wasm);
    const missing = BLEND_EXPORTS.find((name) => typeof instance.exports[name] !== 'function');
    if (missing)
        throw new Error(`morvane: load(): the module has no ${missing}: it is no Morvane module of this package`);
    instance.exports._initialize();
    return makeModule(instance.exports, simd, growth);
}
