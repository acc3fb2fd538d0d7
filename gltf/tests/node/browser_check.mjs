// node browser_check.mjs --glb FILE.glb --out DIR [--chromium PATH] [--at SECONDS] [--angle DEGREES]
//
// Loads the file with three.js in headless Chromium, lets its first animation
// play, then shows it at time 0 and at --at seconds from the viewer's camera
// (its orbit at --angle, its world scaling), saves both screenshots into DIR
// and compares them: the pictures must show the model at both times and
// differ where its morph targets moved it. Exit 0 when they do, 1 when not,
// 77 when no Chromium is found.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { chromiumOrSkip, launchChromium } from './headless_chromium.mjs';

const { values: options } = parseArgs({
  options: {
    glb: { type: 'string' }, out: { type: 'string' }, chromium: { type: 'string' },
    at: { type: 'string', default: '2.5' }, angle: { type: 'string', default: '30' },
  },
});
if (!options.glb || !options.out) {
  console.error('usage: node browser_check.mjs --glb FILE.glb --out DIR [--chromium PATH] [--at SECONDS] [--angle DEGREES]');
  process.exit(2);
}

const chromium = chromiumOrSkip(options.chromium);

const here = path.dirname(fileURLToPath(import.meta.url));
const threeRoot = path.join(here, 'node_modules', 'three');
const page = `<!doctype html>
<html><head><meta charset="utf-8"><style>body { margin: 0; background: #000; }</style>
<script type="importmap">{ "imports": { "three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/" } }</script>
</head><body>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
renderer.setSize(640, 480);
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
scene.background = new THREE.Color(0x000000);
// The viewer's light: white from above, a quarter grey all round. three.js's
// Lambert term is the albedo over pi, hence the factors of pi.
const sun = new THREE.DirectionalLight(0xffffff, Math.PI);
sun.position.set(0, 1, 0);
scene.add(sun, new THREE.AmbientLight(0xffffff, Math.PI * 0.05));
// The viewer's camera in glTF's frame. The viewer's eye (75 sin a, 75 cos a,
// 10 cos a + 50) looks at a model turned half round z and scaled by 0.3:
// in model coordinates (-75 sin a, -75 cos a, 10 cos a + 50) / 0.3, which is
// glTF's (X, Y, Z) = (-y, z, x). A pi/4 field of view, a square projection
// drawn onto the 640 x 480 screen.
const a = ${Number(options.angle)} * Math.PI / 180;
const camera = new THREE.PerspectiveCamera(45, 1, 0.1 / 0.3, 500 / 0.3);
camera.position.set(75 * Math.cos(a) / 0.3, (10 * Math.cos(a) + 50) / 0.3, -75 * Math.sin(a) / 0.3);
camera.lookAt(0, 0, 0);
window.state = { ready: false, error: null };
new GLTFLoader().load('/model.glb', (gltf) => {
  scene.add(gltf.scene);
  let morphed = null;
  gltf.scene.traverse((o) => { if (o.morphTargetInfluences && !morphed) morphed = o; });
  const mixer = new THREE.AnimationMixer(gltf.scene);
  mixer.clipAction(gltf.animations[0]).play();
  const clock = new THREE.Clock();
  let playing = true;
  const tick = () => {
    if (!playing) return;
    mixer.update(clock.getDelta());
    renderer.render(scene, camera);
    requestAnimationFrame(tick);
  };
  tick();
  window.played = () => mixer.time;
  window.showAt = (t) => {
    playing = false;
    mixer.setTime(t);
    renderer.render(scene, camera);
    return Array.from(morphed.morphTargetInfluences);
  };
  window.pixels = () => {
    const c = document.createElement('canvas');
    c.width = 640; c.height = 480;
    const g = c.getContext('2d');
    g.drawImage(renderer.domElement, 0, 0);
    return Array.from(g.getImageData(0, 0, 640, 480).data);
  };
  window.state.duration = gltf.animations[0].duration;
  window.state.ready = true;
}, undefined, (e) => { window.state.error = String(e); });
</script></body></html>`;

const glb = fs.readFileSync(options.glb);
const server = http.createServer((request, response) => {
  const url = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const send = (type, body) => { response.writeHead(200, { 'content-type': type }); response.end(body); };
  if (url === '/') return send('text/html', page);
  if (url === '/model.glb') return send('model/gltf-binary', glb);
  if (url.startsWith('/three/')) {
    const file = path.join(threeRoot, path.normalize(url.slice('/three/'.length)));
    if (file.startsWith(threeRoot + path.sep) && fs.existsSync(file))
      return send('text/javascript', fs.readFileSync(file));
  }
  response.writeHead(404);
  response.end();
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

let failed = false;
const chromiumRun = await launchChromium(chromium, { profilePrefix: 'keyframe-chromium-' });
try {
  const tab = await chromiumRun.browser.newPage();
  tab.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await tab.setViewport({ width: 640, height: 480 });
  await tab.goto(address);
  await tab.waitForFunction('window.state.ready || window.state.error', { timeout: 60000 });
  const state = await tab.evaluate('window.state');
  if (state.error) throw new Error(`three.js did not load the file: ${state.error}`);
  // It plays: the mixer's clock runs on with the page's frames.
  await tab.waitForFunction('window.played() > 0.5', { timeout: 60000 });
  const played = await tab.evaluate('window.played()');
  const at = Number(options.at);
  fs.mkdirSync(options.out, { recursive: true });
  const shots = [];
  for (const t of [0, at]) {
    const influences = await tab.evaluate(`window.showAt(${t})`);
    const file = path.join(options.out, `three_t${t}.png`);
    await tab.screenshot({ path: file });
    shots.push({ t, file, influences, pixels: await tab.evaluate('window.pixels()') });
  }
  const lit = (p) => { let n = 0; for (let i = 0; i < p.length; i += 4) if (Math.max(p[i], p[i + 1], p[i + 2]) > 24) ++n; return n; };
  let changed = 0;
  const [a0, a1] = [shots[0].pixels, shots[1].pixels];
  for (let i = 0; i < a0.length; i += 4)
    if (Math.abs(a0[i] - a1[i]) + Math.abs(a0[i + 1] - a1[i + 1]) + Math.abs(a0[i + 2] - a1[i + 2]) > 48) ++changed;
  const [lit0, lit1] = [lit(a0), lit(a1)];
  const round = (v) => Math.round(v * 1000) / 1000;
  console.log(`three.js ${state.duration} s animation; played ${played.toFixed(2)} s before the shots`);
  for (const s of shots)
    console.log(`t = ${s.t} s: ${lit(s.pixels)} lit pixels, weights ${s.influences.map(round).join(' ')}; ${s.file}`);
  console.log(`${changed} pixels changed between t = 0 and t = ${at} (${round(changed / Math.max(lit0, lit1))} of the lit ones)`);
  const screen = 640 * 480;
  if (lit0 < screen * 0.005 || lit1 < screen * 0.005) {
    console.log('FAIL: the model is not to be seen in both pictures');
    failed = true;
  } else if (changed < 0.1 * Math.max(lit0, lit1)) {
    console.log('FAIL: the pictures hardly differ: the morph animation did not move the model');
    failed = true;
  }
} finally {
  await chromiumRun.close();
  server.close();
}
process.exit(failed ? 1 : 0);
