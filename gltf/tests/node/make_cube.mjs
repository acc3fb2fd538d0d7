// node make_cube.mjs OUT.gltf: writes, with glTF-Transform, the test cube of
// keyframe-gen's import tests (gltf_cube_test.cpp holds the same design and
// works out the key frames that the import must give):
// - 24 vertices, 4 per face, faces in the order +X -X +Y -Y +Z -Z, corners at
//   face normal + (u, v) * (-1 -1, 1 -1, 1 1, -1 1) with u, v the next two
//   axes; triangles 0 1 2, 0 2 3 of each face, counter-clockwise from outside;
// - morph target 0 lifts every vertex with y = 1 by (0, 1, 0); target 1 moves
//   every vertex with x = 1 by (0.5, 0, 0) and tilts the +X face's normals by
//   (0, 1, 0);
// - node "Cube" (rotation of 90 degrees about +Y, scale 2) under node "Stand"
//   (translation 10 0 0);
// - a material with base colour factor (0.2, 0.4, 0.6, 1) and a 2 x 2 PNG
//   texture: red, green / blue, white;
// - three animations of the weights, one for each sampler kind.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { Document, NodeIO } from '@gltf-transform/core';

const out = process.argv[2];
if (!out) {
  console.error('usage: node make_cube.mjs OUT.gltf');
  process.exit(2);
}

const positions = [], normals = [], lift = [], push = [], tilt = [], indices = [];
for (let axis = 0; axis < 3; ++axis) {
  for (const sign of [1, -1]) {
    const u = (axis + 1) % 3, v = (axis + 2) % 3;
    const base = positions.length / 3;
    for (const [a, b] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
      const p = [0, 0, 0], n = [0, 0, 0];
      p[axis] = sign; n[axis] = sign; p[u] = a; p[v] = b;
      positions.push(...p);
      normals.push(...n);
      lift.push(0, p[1] === 1 ? 1 : 0, 0);
      push.push(p[0] === 1 ? 0.5 : 0, 0, 0);
      tilt.push(0, axis === 0 && sign === 1 ? 1 : 0, 0);
    }
    const face = sign === 1 ? [0, 1, 2, 0, 2, 3] : [0, 2, 1, 0, 3, 2];
    indices.push(...face.map((i) => base + i));
  }
}

// A PNG of 2 x 2 RGBA texels, rows from the top.
function png(width, height, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const head = Buffer.alloc(4); head.writeUInt32BE(data.length);
    const tail = Buffer.alloc(4); tail.writeUInt32BE(crc(body));
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0); header.writeUInt32BE(height, 4);
  header[8] = 8; header[9] = 6;  // 8 bits, RGBA
  const rows = [];
  for (let y = 0; y < height; ++y) rows.push(Buffer.from([0]), Buffer.from(rgba.slice(y * width * 4, (y + 1) * width * 4)));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

const doc = new Document();
const buffer = doc.createBuffer('cube');
const accessor = (type, array) => doc.createAccessor().setType(type).setArray(array).setBuffer(buffer);
const vec3 = (values) => accessor('VEC3', new Float32Array(values));
const scalars = (values) => accessor('SCALAR', new Float32Array(values));

const texture = doc.createTexture('checks').setMimeType('image/png')
  .setImage(png(2, 2, [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255]));
const material = doc.createMaterial('paint').setBaseColorFactor([0.2, 0.4, 0.6, 1]).setBaseColorTexture(texture)
  .setMetallicFactor(0).setRoughnessFactor(1);
const primitive = doc.createPrimitive()
  .setAttribute('POSITION', vec3(positions))
  .setAttribute('NORMAL', vec3(normals))
  .setAttribute('TEXCOORD_0', accessor('VEC2', new Float32Array(positions.length / 3 * 2)))
  .setIndices(accessor('SCALAR', new Uint16Array(indices)))
  .setMaterial(material)
  .addTarget(doc.createPrimitiveTarget('lift').setAttribute('POSITION', vec3(lift)))
  .addTarget(doc.createPrimitiveTarget('push').setAttribute('POSITION', vec3(push)).setAttribute('NORMAL', vec3(tilt)));
const mesh = doc.createMesh('Cube').addPrimitive(primitive).setWeights([0, 0]);
const cube = doc.createNode('Cube').setMesh(mesh)
  .setRotation([0, Math.SQRT1_2, 0, Math.SQRT1_2]).setScale([2, 2, 2]);
const stand = doc.createNode('Stand').setTranslation([10, 0, 0]).addChild(cube);
doc.createScene('scene').addChild(stand);

// Weights of (target 0, target 1) per key; cubic splines hold in-tangent,
// value, out-tangent for each key.
const animations = [
  ['step', 'STEP', [0, 1, 2], [0, 0, 1, 0.5, 0, 1]],
  ['linear', 'LINEAR', [0, 1, 3], [0, 0, 1, 0, 0, 1]],
  // target 0: (t / 2)^2 throughout; target 1: 1 - t up to t = 1, (t - 1)^2 after.
  // The tangents that no segment uses are 99, to show if one is used.
  ['cubic', 'CUBICSPLINE', [0, 1, 2], [99, 99, 0, 1, 0, -1, 0.5, -1, 0.25, 0, 0.5, 0, 1, 2, 1, 1, 99, 99]],
];
for (const [name, interpolation, times, values] of animations) {
  const sampler = doc.createAnimationSampler().setInput(scalars(times)).setOutput(scalars(values))
    .setInterpolation(interpolation);
  const channel = doc.createAnimationChannel().setTargetNode(cube).setTargetPath('weights').setSampler(sampler);
  doc.createAnimation(name).addSampler(sampler).addChannel(channel);
}

fs.mkdirSync(path.dirname(path.resolve(out)), { recursive: true });
await new NodeIO().write(out, doc);
console.log(`wrote ${out}`);
