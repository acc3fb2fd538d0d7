// The key-frame set as web_pack_gull wrote it into the page's data/ folder: the
// manifest (gull.json), the files' vertex arrays and the triangles (gull.bin),
// the textures (in textures/, under the names the set gives them).
import { viewerTexture } from './gull_material.js';

async function fetchOk(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return response;
}

export async function loadGull() {
  const manifest = await (await fetchOk('data/gull.json')).json();
  const bin = await (await fetchOk('data/gull.bin')).arrayBuffer();
  if (manifest.recordBytes !== 24) throw new Error(`gull.json: records of ${manifest.recordBytes} bytes, not 24 (position, normal)`);
  const floats = manifest.vertexCount * 6;
  const files = [];
  for (let file = 0; file < manifest.fileCount; ++file)
    files.push(new Float32Array(bin, file * floats * 4, floats));
  const indices = new Uint32Array(bin, manifest.indicesOffset, manifest.indexCount);
  const textures = new Map();
  for (const { texture } of manifest.materials) {
    if (texture === null || textures.has(texture)) continue;
    // Each part of the name as it is: a '#', '?' or '%' in it is a character of the name.
    const url = 'data/textures/' + texture.split('/').map(encodeURIComponent).join('/');
    const blob = await (await fetchOk(url)).blob();
    // The file's own bytes: no colour management, alpha as it is.
    const image = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    textures.set(texture, viewerTexture(image));
  }
  return { manifest, files, indices, textures };
}
