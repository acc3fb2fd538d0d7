import * as THREE from 'three';
import { load } from 'morvane';

const m = await load();

// Four key poses of a mesh, each with its own position and normal attributes
// (itemSize 3, kept apart, as three.js and glTF keep them): a sphere
// stretched a little more at each pose.
const poses = [1, 1.2, 1.5, 1.6].map((stretch) => {
    const pose = new THREE.SphereGeometry(1, 16, 12);
    pose.scale(1, stretch, 1);
    pose.computeVertexNormals();
    return { position: pose.attributes.position.array, normal: pose.attributes.normal.array };
});

// The mesh that is drawn: its attributes' arrays are written in place each frame.
const geometry = new THREE.SphereGeometry(1, 16, 12);
const mesh = new THREE.Mesh(geometry, new THREE.MeshStandardMaterial());

// Between poses[1] (t = 0) and poses[2] (t = 1); poses[0] and poses[3] shape the tangents.
function animate(t) {
    const { position, normal } = geometry.attributes;
    m.hermiteFloats(position.array, ...poses.map((pose) => pose.position), t);
    m.hermiteFloats(normal.array, ...poses.map((pose) => pose.normal), t); // (near unit length: the shaders normalise)
    position.needsUpdate = true; // three.js uploads the arrays before the next frame is drawn
    normal.needsUpdate = true;
    geometry.computeBoundingSphere(); // (for culling, as the mesh grows)
}

animate(0.5);
const { position, normal } = geometry.attributes;
const show = (array, i) => Array.from(array.subarray(3 * i, 3 * i + 3), (x) => x.toFixed(4)).join(' ');
console.log(`${position.count} vertices, ${position.array.length} floats a pose`);
console.log('the pole    ', show(position.array, 0));
console.log('vertex 53   ', show(position.array, 53), 'normal', show(normal.array, 53));
console.log('radius', mesh.geometry.boundingSphere.radius.toFixed(4), 'uploads', position.version, normal.version);
