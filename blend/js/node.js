// morvane for node: index.js, with the module read from the package's own
// file (node's fetch() takes no file: URL). package.json's "exports" gives
// this entry to node and index.js to everything else, so that no bundler for
// the browser meets node:fs.
import { readFile } from 'node:fs/promises';

import { loadModule } from './load.js';

export { simdSupported } from './load.js';
export { Records } from './module.js';

/** As index.js's load(); a file: URL in options.wasm is read from its file. */
export function load(options = {}) {
    return loadModule(options, readFile);
}
