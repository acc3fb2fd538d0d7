// morvane: Morvane's blends of whole vertex arrays (linear, Hermite,
// Catmull-Rom) for JavaScript, with the very output bits of the native library.
// The blends run in WebAssembly, built by emscripten from the library's own
// sources: the SIMD128 build where the engine has SIMD128, else the plain one.
// No dependencies; the two modules lie beside this file.
//
// This entry fetches the module (browsers, bundlers, Deno, workers); node's
// entry, node.js, reads it from its file. The blends are in module.js, the
// checks of their arguments in checks.js, the loading in load.js.
import { loadModule } from './load.js';

export { simdSupported } from './load.js';
export { Records } from './module.js';

/**
 * Loads the module: the SIMD128 build where the engine has SIMD128, else the
 * plain build; options.simd = true or false asks for one of them, and
 * options.wasm gives the module (a URL, a Response, bytes or a
 * WebAssembly.Module) where the package's own file cannot be fetched. Each
 * call makes a module of its own, with its own memory.
 */
export function load(options = {}) {
    return loadModule(options, null);
}
