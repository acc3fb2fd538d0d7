// node bundle_check.mjs --work DIR [--chromium PATH]
//
// The npm package morvane (installed beside this file by npm_ci.sh) as an
// application meets it in a bundler: app/ imports it by its name, and is built
// by Vite (production build), served by Vite's dev server, and built by
// webpack 5, each with no configuration of its own beyond where the
// application lies. Each page is opened in headless Chromium, and the bits of
// its blends must be those node gets from the package on the same inputs.
// Exit 0 when all hold, 1 when not, 77 when no Chromium is found.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({
    options: { work: { type: 'string' }, chromium: { type: 'string' } },
});
if (!options.work) {
    console.error('usage: node bundle_check.mjs --work DIR [--chromium PATH]');
    process.exit(2);
}
const chromium = [options.chromium, process.env.CHROMIUM,
    ...(process.env.PATH ?? '').split(path.delimiter).flatMap((dir) =>
        ['chromium', 'chromium-browser', 'google-chrome'].map((name) => path.join(dir, name)))]
    .find((c) => c && fs.existsSync(c));
if (!chromium) {
    console.log('SKIP: no Chromium found (give --chromium PATH or put chromium on PATH)');
    process.exit(77);
}

// The application beside the installed bundlers and package, which it resolves
// from the node_modules above it.
const app = path.join(here, 'app');
const installed = path.join(here, 'node_modules', 'morvane');
fs.rmSync(path.join(here, 'node_modules', '.vite'), { recursive: true, force: true }); // Vite's cache of the last run
const work = path.resolve(options.work);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const { run } = await import(pathToFileURL(path.join(app, 'src', 'blend_case.js')).href);
const { load } = await import(pathToFileURL(path.join(installed, 'node.js')).href);
const expected = run(await load());

const problems = [];
const expect = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) problems.push(what);
};

// A built page's folder, served on 127.0.0.1 at a port of the system's choice.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
async function serve(root) {
    const server = http.createServer((request, response) => {
        const rest = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = path.join(root, path.normalize(rest === '/' ? 'index.html' : rest.slice(1)));
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
        response.end(fs.readFileSync(file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const close = () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections(); // (Chromium keeps its connections open)
    });
    return { url: `http://127.0.0.1:${server.address().port}/`, close };
}

const emitted = (dir) => fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.wasm'));

async function viteBuild() {
    const { build, createLogger } = await import('vite');
    const outDir = path.join(work, 'vite');
    const logger = createLogger('warn'), warnings = [];
    logger.warn = logger.warnOnce = (message) => warnings.push(message);
    await build({ root: app, configFile: false, customLogger: logger, build: { outDir, emptyOutDir: true } });
    expect(warnings.length === 0, `Vite's build warns of nothing: ${warnings.join('; ')}`);
    // (Vite inlines the smaller plain build as a data: URL)
    expect(emitted(outDir).length > 0, `Vite's build emits the module: ${emitted(outDir).join(', ')}`);
    return serve(outDir);
}

async function viteDev() {
    const { createServer } = await import('vite');
    const server = await createServer({ root: app, configFile: false, logLevel: 'warn',
        server: { host: '127.0.0.1', port: 0, strictPort: true } });
    await server.listen(); // resolves once it listens
    return { url: server.resolvedUrls.local[0], close: () => server.close() };
}

async function webpackBuild() {
    const { default: webpack } = await import('webpack');
    const outDir = path.join(work, 'webpack');
    const stats = await new Promise((resolve, reject) => webpack({
        mode: 'production', context: app, entry: './src/index.js', output: { path: outDir },
    }, (error, result) => (error ? reject(error) : resolve(result))));
    const info = stats.toJson({ all: false, errors: true, warnings: true });
    expect(!stats.hasErrors(), `webpack builds the page: ${info.errors.map((e) => e.message).join('; ') || 'no errors'}`);
    expect(info.warnings.length === 0, `webpack warns of nothing: ${info.warnings.map((w) => w.message).join('; ')}`);
    expect(emitted(outDir).length > 0, `webpack emits the module: ${emitted(outDir).join(', ')}`);
    fs.writeFileSync(path.join(outDir, 'index.html'), '<!doctype html><meta charset="utf-8"><title>morvane in webpack</title>' +
        '<body data-state="loading"><script src="main.js"></script></body>');
    return serve(outDir);
}

const userData = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR ?? '/tmp'), 'morvane-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userData}`];
if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium will not start as root without it
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
try {
    for (const [what, start] of [['Vite build', viteBuild], ['Vite dev server', viteDev], ['webpack 5', webpackBuild]]) {
        let site;
        const tab = await browser.newPage();
        const failed = [];
        tab.on('pageerror', (e) => failed.push(e.message));
        tab.on('requestfailed', (r) => failed.push(`${r.url()}: ${r.failure()?.errorText}`));
        tab.on('response', (r) => {
            if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) failed.push(`${r.url()}: ${r.status()}`);
        });
        try {
            site = await start();
            console.log(`${what}: the page is at ${site.url}`);
            await tab.goto(site.url);
            await tab.waitForFunction('document.body.dataset.state !== "loading"', { timeout: 120000 });
            const state = await tab.evaluate(() => ({ ...document.body.dataset }));
            expect(state.state === 'done', `${what}: the page loads the package (${state.error ?? 'no error'})`);
            if (state.state === 'done') {
                const got = JSON.parse(state.results);
                expect(got.simd === true, `${what}: Chromium takes the SIMD128 build`);
                for (const [name, bits] of Object.entries(expected))
                    expect(got.results[name] === bits, `${what}: ${name}, the bits node gets` +
                        (got.results[name] === bits ? '' : `:\n  page ${got.results[name]}\n  node ${bits}`));
            }
            expect(failed.length === 0, `${what}: no failed requests or page errors: ${failed.join('; ')}`);
        } catch (error) {
            expect(false, `${what}: ${error.stack ?? error}`);
        } finally {
            await tab.close();
            await site?.close();
        }
    }
} finally {
    await browser.close();
    fs.rmSync(userData, { recursive: true, force: true });
}
if (problems.length)
    console.log(`${problems.length} problem(s):\n  ${problems.join('\n  ')}`);
process.exit(problems.length ? 1 : 0);
