// node page_check.mjs --check overlay|pose|picture --page DIR [--native PROGRAM --keyframes DIR]
//                     [--capture DIR] [--out DIR] [--chromium PATH] [--screenshot FILE]
//
// Opens the gull's page (DIR, served here over HTTP) in headless Chromium with
// its clock frozen, and checks one part of it:
//   overlay  the four lines as the viewer words them, the frame count per second,
//            Space (on release) through the three modes, and not scrolling the page,
//            a click of the left button ending it;
//   pose     the vertex array the page draws, at fixed moments in each mode, byte for
//            byte against the native library's (PROGRAM: web_native_pose, on the .x files of DIR);
//   picture  the page's picture of the viewer's comparison scenes against velorin-capture's
//            (the PNG files in --capture): of the model's pixels (drawn by either picture,
//            outside the overlay's lines) at least 98 % within 8/255 on every channel.
// Exit 0 when the check holds, 1 when not, 77 when no Chromium is found.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { chromiumOrSkip, launchChromium } from './headless_chromium.mjs';

const { values: options } = parseArgs({
  options: {
    check: { type: 'string' }, page: { type: 'string' }, native: { type: 'string' }, keyframes: { type: 'string' },
    capture: { type: 'string' }, out: { type: 'string' }, chromium: { type: 'string' }, screenshot: { type: 'string' },
  },
});
const usage = 'usage: node page_check.mjs --check overlay|pose|picture --page DIR [--native PROGRAM --keyframes DIR] ' +
  '[--capture DIR] [--out DIR] [--chromium PATH] [--screenshot FILE]';
const needs = { overlay: [], pose: ['native', 'keyframes'], picture: ['capture'] }[options.check];
if (!options.page || !needs || needs.some((name) => !options[name])) {
  console.error(usage);
  process.exit(2);
}
const out = options.out ?? fs.mkdtempSync(path.join(process.env.TMPDIR ?? '/tmp', 'velorin-web-'));
fs.mkdirSync(out, { recursive: true });

const chromium = chromiumOrSkip(options.chromium);

// The page's folder, and the capture's pictures under /capture/: files inside them only.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.bmp': 'image/bmp' };
function fileFor(url) {
  const [root, rest] = url.startsWith('/capture/') ? [options.capture, url.slice('/capture/'.length)]
    : [options.page, url === '/' ? 'index.html' : url.slice(1)];
  if (!root) return null;
  const base = fs.realpathSync(root);
  const file = path.join(base, path.normalize(rest));
  return file.startsWith(base + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile() ? file : null;
}
const server = http.createServer((request, response) => {
  const file = fileFor(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
  if (!file) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

const problems = [];
const expect = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) problems.push(what);
};

async function open(tab, query) {
  await tab.goto(`${address}${query}`);
  await tab.waitForFunction('document.body.dataset.state !== "loading"', { timeout: 60000 });
  const state = await tab.evaluate('document.body.dataset.state');
  if (state !== 'playing')
    throw new Error(`the page did not start (${query}): ${await tab.evaluate('document.getElementById("error").textContent')}`);
}

const lineTexts = (tab) => tab.$$eval('.overlay-line', (lines) => lines.map((l) => l.textContent));

async function checkOverlay(tab) {
  if (options.screenshot) {
    // The picture of docs/web.md: 1 s into the cycle, the orbit at 30 degrees.
    await open(tab, '?t=1000&angle=30');
    await tab.evaluate('velorin.frame()');
    await tab.screenshot({ path: options.screenshot, clip: { x: 0, y: 0, width: 640, height: 480 } });
  }
  await open(tab, '?t=1000');
  await tab.evaluate('velorin.frame()');
  const lines = await lineTexts(tab);
  const first = ['0fps', 'Vertices In Model: 1656', 'Press Space to toggle Animation Mode', 'Current Mode: Hermite Spline'];
  expect(JSON.stringify(lines) === JSON.stringify(first), `the four lines at the start: ${JSON.stringify(lines)}`);

  // The count of frames: one clock second after the last count, the frames drawn since.
  const fps = await tab.evaluate(() => {
    velorin.setTime(10000);
    velorin.frame();  // a count is due: it restarts
    for (let i = 0; i < 5; ++i) velorin.frame();
    velorin.setTime(11000);
    velorin.frame();  // six frames since the last count
    velorin.frame();
    return document.querySelector('.overlay-line').textContent;
  });
  expect(fps === '6fps', `six frames in a second of the frozen clock show as "6fps": "${fps}"`);

  const modeLine = async () => {
    await tab.evaluate('velorin.frame()');
    return (await lineTexts(tab))[3];
  };
  await tab.keyboard.down('Space');
  expect(await modeLine() === 'Current Mode: Hermite Spline', 'Space held down does not change the mode yet');
  await tab.keyboard.up('Space');
  expect(await modeLine() === 'Current Mode: Catmull-Rom Spline', 'Space released: Hermite -> Catmull-Rom');
  await tab.keyboard.press('Enter');
  expect(await modeLine() === 'Current Mode: Catmull-Rom Spline', 'another key leaves the mode');
  await tab.keyboard.press('Space');
  expect(await modeLine() === 'Current Mode: Linear', 'Space: Catmull-Rom -> Linear');
  await tab.keyboard.press('Space');
  expect(await modeLine() === 'Current Mode: Hermite Spline', 'Space: Linear -> Hermite');
  // Space is the page's key, not the browser's: the page (taller than the viewport by the error line's margin)
  // has not scrolled, which would cut the first line. (Smooth scrolling is off: a scroll lands by the next frame.)
  await tab.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
  const scrolled = await tab.evaluate('[window.scrollX, window.scrollY]');
  expect(scrolled[0] === 0 && scrolled[1] === 0, `Space does not scroll the page: scrolled by ${scrolled}`);

  await tab.mouse.click(320, 240, { button: 'right' });
  expect(await tab.evaluate('velorin.running'), 'a right click does not end it');
  await tab.mouse.click(320, 240);
  const afterClick = await tab.evaluate('velorin.frames');
  // Two of the browser's frames later nothing more was drawn, and nothing is shown.
  await tab.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
  const ended = await tab.evaluate(() => ({ running: velorin.running, frames: velorin.frames,
    shown: document.getElementById('screen').childElementCount }));
  expect(!ended.running && ended.frames === afterClick && ended.shown === 0,
    `a left click ends it: ${JSON.stringify(ended)}, ${afterClick} frames at the click`);
}

// Moments in each mode: inside segments, on a key frame's time, the cycle's end (t = 1
// of the last segment, whose outer neighbour wraps to key frame 0) and just past it
// (a new cycle), the first moment (whose outer neighbour is the last key frame). Inside the
// first segment (0 .. 385 ms) and the last (4615 .. 5000 ms) the splines weigh the outer
// neighbour that wraps round the cycle, which t = 0 and t = 1 do not show: each mode has a
// moment strictly inside both.
const POSES = [
  ['hermite', 0], ['hermite', 100], ['hermite', 385], ['hermite', 2150], ['hermite', 4800], ['hermite', 5000],
  ['catmull-rom', 250], ['catmull-rom', 1250], ['catmull-rom', 4480], ['catmull-rom', 4700], ['catmull-rom', 5001],
  ['linear', 192], ['linear', 3700], ['linear', 4850], ['linear', 4999],
];

// The cycle begins and ends on key frame 0's pose: these moments give its bytes, all others poses of their own.
const ON_FIRST_POSE = new Set(['hermite 0', 'hermite 5000', 'catmull-rom 5001']);

async function checkPose(tab) {
  const seen = new Map();
  for (const [mode, ms] of POSES) {
    const expected = path.join(out, `native-${mode}-${ms}.bin`);
    const run = spawnSync(options.native, [options.keyframes, mode, String(ms), expected], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${options.native} failed: ${run.stderr}`);
    await open(tab, `?t=${ms}&mode=${mode}&angle=0`);
    const segment = await tab.evaluate('velorin.frame()');
    const page = Buffer.from(await tab.evaluate('velorin.poseBase64()'), 'base64');
    const native = fs.readFileSync(expected);
    let first = -1;
    for (let i = 0; i < Math.max(page.length, native.length) && first < 0; ++i)
      if (page[i] !== native[i]) first = i;
    seen.set(`${mode} ${ms}`, page.toString('base64'));
    expect(page.length === native.length && first < 0,
      `${mode} at ${ms} ms (key frames ${segment.p0} ${segment.p1} ${segment.p2} ${segment.p3}, t = ${segment.t}): ` +
      `${page.length} bytes, the native ${run.stdout.trim().replace(/^.*?: /, '')}` +
      (first < 0 ? ', the same bytes' : `; the first differing byte is ${first}`));
  }
  const first = new Set([...ON_FIRST_POSE].map((moment) => seen.get(moment)));
  const others = new Set([...seen].filter(([moment]) => !ON_FIRST_POSE.has(moment)).map(([, pose]) => pose));
  expect(first.size === 1 && !others.has([...first][0]) && others.size === seen.size - ON_FIRST_POSE.size,
    `the cycle begins and ends on one pose (${[...ON_FIRST_POSE].join(', ')} ms); the ${others.size} other moments ` +
    'give poses of their own');
}

// The viewer's frames that velorin-capture draws (scene, mode, angle, ms).
const SCENES = [
  ['viewer-hermite-62deg-2150ms', 'hermite', 62, 2150],
  ['viewer-catmullrom-137deg-1250ms', 'catmull-rom', 137.3, 1250],
  ['viewer-linear-290deg-3700ms', 'linear', 290, 3700],
  ['viewer-catmullrom-214deg-4480ms', 'catmull-rom', 214, 4480],
];
const WIDTH = 640;
const HEIGHT = 480;
const OVERLAY = { right: 400, bottom: 80 };  // the viewer's lines: not the model
const WITHIN = 8;
const SHARE = 0.98;

async function capturePixels(tab, scene) {
  return Buffer.from(await tab.evaluate(async (name) => {
    const response = await fetch(`/capture/${name}.png`);
    if (!response.ok) throw new Error(`the capture has no ${name}.png`);
    const image = await createImageBitmap(await response.blob(), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const bytes = new Uint8Array(g.getImageData(0, 0, image.width, image.height).data.buffer);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  }, scene), 'base64');
}

async function checkPicture(tab) {
  for (const [scene, mode, angle, ms] of SCENES) {
    await open(tab, `?t=${ms}&mode=${mode}&angle=${angle}`);
    await tab.evaluate('velorin.frame()');
    const page = Buffer.from(await tab.evaluate('velorin.pixelsBase64()'), 'base64');
    await tab.screenshot({ path: path.join(out, `page-${scene}.png`), clip: { x: 0, y: 0, width: WIDTH, height: HEIGHT } });
    const viewer = await capturePixels(tab, scene);
    if (viewer.length !== page.length) throw new Error(`${scene}.png is not ${WIDTH} x ${HEIGHT}`);
    let model = 0, pageModel = 0, viewerModel = 0, close = 0;
    for (let y = 0; y < HEIGHT; ++y) {
      for (let x = 0; x < WIDTH; ++x) {
        if (x < OVERLAY.right && y < OVERLAY.bottom) continue;
        const i = (y * WIDTH + x) * 4;
        const drawn = (p) => p[i] > 0 || p[i + 1] > 0 || p[i + 2] > 0;
        const [inPage, inViewer] = [drawn(page), drawn(viewer)];
        if (!inPage && !inViewer) continue;
        ++model;
        pageModel += inPage;
        viewerModel += inViewer;
        if ([0, 1, 2].every((c) => Math.abs(page[i + c] - viewer[i + c]) <= WITHIN)) ++close;
      }
    }
    const share = model ? close / model : 0;
    expect(share >= SHARE && viewerModel > WIDTH * HEIGHT * 0.01,
      `${scene}: ${(share * 100).toFixed(2)} % of ${model} model pixels within ${WITHIN}/255 ` +
      `(the page draws ${pageModel}, the viewer ${viewerModel})`);
  }
}

const chromiumRun = await launchChromium(chromium,
  { profilePrefix: 'velorin-chromium-', extraArgs: ['--disable-smooth-scrolling'] });
try {
  const tab = await chromiumRun.browser.newPage();
  tab.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  tab.on('console', (m) => { if (m.type() === 'error') console.log(`page console: ${m.text()}`); });
  await tab.setViewport({ width: WIDTH, height: HEIGHT });
  await { overlay: checkOverlay, pose: checkPose, picture: checkPicture }[options.check](tab);
} catch (error) {
  problems.push(String(error.stack ?? error));
  console.log(`FAIL ${error.stack ?? error}`);
} finally {
  await chromiumRun.close();
  server.close();
}
if (problems.length) console.log(`${problems.length} problem(s):\n  ${problems.join('\n  ')}`);
process.exit(problems.length ? 1 : 0);
