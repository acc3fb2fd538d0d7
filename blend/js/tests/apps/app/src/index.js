// The page: imports the package by its name, as any application would, runs
// the blends and leaves their bits in the body's data for the check.
import { load } from 'morvane';

import { run } from './blend_case.js';

async function main() {
    const m = await load();
    document.body.dataset.results = JSON.stringify({ simd: m.simd, results: run(m) });
    document.body.dataset.state = 'done';
}

main().catch((error) => {
    document.body.dataset.error = String(error && error.stack ? error.stack : error);
    document.body.dataset.state = 'failed';
});
