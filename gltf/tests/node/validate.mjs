// node validate.mjs FILE.glb: runs the Khronos glTF validator on the file and
// prints its report; exit 0 only when it finds no errors and no warnings.
import fs from 'node:fs';
import validator from 'gltf-validator';

const file = process.argv[2];
if (!file) {
  console.error('usage: node validate.mjs FILE.glb');
  process.exit(2);
}
const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), { maxIssues: 200 });
const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
console.log(`${file}: glTF validator ${report.validatorVersion}: ${numErrors} errors, ${numWarnings} warnings, ` +
            `${numInfos} infos, ${numHints} hints`);
for (const m of messages)
  console.log(`  severity ${m.severity} ${m.code} at ${m.pointer ?? m.offset ?? ''}: ${m.message}`);
const info = report.info ?? {};
console.log(`  ${info.drawCallCount} draw calls, ${info.totalVertexCount} vertices, ${info.totalTriangleCount} ` +
            `triangles, ${info.materialCount} materials, morph targets ${info.hasMorphTargets}, ` +
            `textures ${info.hasTextures}, animations ${info.animationCount}`);
process.exit(numErrors === 0 && numWarnings === 0 ? 0 : 1);
