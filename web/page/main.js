// The gull played as Velorin plays it: each frame the key frames around the
// moment are blended by Morvane (the npm package, in WebAssembly) into the
// positions and normals that three.js draws, under the orbiting camera, with
// the four overlay lines. Space (on release) cycles the mode; a click ends it.
import * as THREE from 'three';
import { load } from 'morvane';
import * as camera from './camera.js';
import { Clock } from './clock.js';
import { loadGull } from './gull_data.js';
import { gullMaterial, sharedUniforms } from './gull_material.js';
import { pageOptions } from './options.js';
import * as text from './overlay_text.js';
import { CATMULL_ROM, HERMITE, LINEAR, nextMode, placeInCycle } from './schedule.js';

const WIDTH = 640;
const HEIGHT = 480;

function overlay(root) {
  return text.LINE_BOXES.map(({ top, bottom, right }) => {
    const line = document.createElement('div');
    line.className = 'overlay-line';
    Object.assign(line.style, { left: `${text.LEFT}px`, top: `${top}px`, width: `${right - text.LEFT}px`,
      height: `${bottom - top}px`, color: text.TEXT_COLOR });
    root.appendChild(line);
    return line;
  });
}

function bytesToBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

async function start() {
  const options = pageOptions(location.search);
  const clock = new Clock(options.frozenTime);
  const gull = await loadGull();
  const m = await load();
  const { manifest } = gull;
  const count = manifest.vertexCount;

  // The 14 key frames: each its file's records in the module's memory (frame 13 is file 00 again).
  const fileRecords = gull.files.map((vertices) => {
    const records = m.records(count, 6);
    records.array.set(vertices);
    return records;
  });
  const keyFrames = manifest.keyFrames.map(({ file }) => fileRecords[file]);
  const times = manifest.keyFrames.map(({ time }) => time);
  const blended = m.records(count, 6);

  // What three.js draws: a copy of the blended records, positions and normals interleaved.
  const pose = new Float32Array(count * 6);
  const vertices = new THREE.InterleavedBuffer(pose, 6).setUsage(THREE.DynamicDrawUsage);
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.InterleavedBufferAttribute(vertices, 3, 0));
  geometry.setAttribute('normal', new THREE.InterleavedBufferAttribute(vertices, 3, 3));
  geometry.setIndex(new THREE.BufferAttribute(gull.indices, 1));
  const shared = sharedUniforms();
  const materials = manifest.materials.map((source, i) => {
    geometry.addGroup(source.firstTriangle * 3, source.triangleCount * 3, i);
    return gullMaterial(source, shared, source.texture === null ? null : gull.textures.get(source.texture));
  });
  const mesh = new THREE.Mesh(geometry, materials);
  mesh.frustumCulled = false;  // the shader places the vertices, not three.js's camera
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x000000);
  scene.add(mesh);
  const unusedCamera = new THREE.Camera();

  const screen = document.getElementById('screen');
  const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(WIDTH, HEIGHT);
  screen.appendChild(renderer.domElement);
  const lines = overlay(screen);

  const world = camera.modelWorld();
  shared.uProjection.value.fromArray(camera.atDirect3DPixelCentres(camera.projection(), WIDTH, HEIGHT));

  let mode = options.mode;
  let angle = 0;
  let animStart = clock.frozen ? 0 : clock.now();
  let fps = 0;
  let frameCount = 0;
  let lastTick = clock.now();
  let running = true;
  let frames = 0;

  function runDriver() {
    const s = placeInCycle(times, manifest.cycleMs, clock.now() - animStart);
    if (s.restart) animStart = clock.now();
    const k = (i) => keyFrames[i];
    if (mode === LINEAR) m.linearEx(blended, k(s.p1), k(s.p2), s.t);
    else if (mode === HERMITE) m.hermiteEx(blended, k(s.p0), k(s.p1), k(s.p2), k(s.p3), s.t);
    else m.catmullRomEx(blended, k(s.p0), k(s.p1), k(s.p2), k(s.p3), s.t);
    pose.set(blended.array);
    vertices.needsUpdate = true;
    return s;
  }

  function render() {
    angle = options.angle === null ? camera.nextAngle(angle) : Math.fround(options.angle);
    const view = camera.lookAt(camera.orbitEye(angle));
    const worldView = camera.multiply(world, view);
    shared.uWorldView.value.fromArray(worldView);
    shared.uNormalMatrix.value.set(...camera.normalMatrix(worldView));
    shared.uLightDirection.value.fromArray(camera.viewDirection([0, 0, -1], view));
    renderer.render(scene, unusedCamera);
    lines[0].textContent = text.frameRateText(fps);
    lines[1].textContent = text.vertexCountText(count);
    lines[2].textContent = text.HELP_TEXT;
    lines[3].textContent = text.modeText(mode);
  }

  function updateFrameRate() {
    if (clock.now() - lastTick < 1000) return;
    fps = frameCount;
    frameCount = 0;
    lastTick = clock.now();
  }

  function frame() {
    const segment = runDriver();
    render();
    updateFrameRate();
    ++frameCount;
    ++frames;
    return segment;
  }

  function loop() {
    if (!running) return;
    frame();
    requestAnimationFrame(loop);
  }

  window.addEventListener('keyup', (event) => {
    if (event.code === 'Space' && running) mode = nextMode(mode);
  });
  // Space is the mode's key: the browser's own use of it, scrolling the page down, would cut the first line.
  window.addEventListener('keydown', (event) => {
    if (event.code === 'Space') event.preventDefault();
  });
  // A click of the left button ends the animation, as it ends the viewer: nothing more is drawn.
  window.addEventListener('click', (event) => {
    if (event.button !== 0 || !running) return;
    running = false;
    screen.replaceChildren();
    renderer.dispose();
    document.title = 'Velorin (ended)';
    window.close();
  });

  // For tests and pictures: the clock, one frame now, what was drawn.
  window.velorin = {
    get running() { return running; },
    get frames() { return frames; },
    get mode() { return mode; },
    setTime(ms) {
      clock.setTime(ms);
      animStart = 0;
    },
    frame() {
      const s = frame();
      return { p0: s.p0, p1: s.p1, p2: s.p2, p3: s.p3, t: s.t, angle };
    },
    poseBase64: () => bytesToBase64(new Uint8Array(pose.buffer)),
    pixelsBase64() {
      const gl = renderer.getContext();
      const rgba = new Uint8Array(WIDTH * HEIGHT * 4);
      gl.readPixels(0, 0, WIDTH, HEIGHT, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
      // Rows from the top, as a picture file has them.
      const rows = new Uint8Array(rgba.length);
      for (let y = 0; y < HEIGHT; ++y)
        rows.set(rgba.subarray((HEIGHT - 1 - y) * WIDTH * 4, (HEIGHT - y) * WIDTH * 4), y * WIDTH * 4);
      return bytesToBase64(rows);
    },
    modes: { LINEAR, HERMITE, CATMULL_ROM },
  };
  document.body.dataset.state = 'playing';
  loop();
}

start().catch((error) => {
  document.body.dataset.state = 'failed';
  document.getElementById('error').textContent = `The gull could not be played: ${error.message}`;
  console.error(error);
});
