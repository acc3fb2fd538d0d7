// The materials the gull is drawn with: Direct3D 8's fixed-function lighting
// for the viewer's states, as its OpenGL renderer works it per vertex. One
// white directional light (no ambient of its own), the global ambient grey
// 0x404040, the material's ambient colour equal to its diffuse one, specular
// off. Each light's diffuse term Cd * Ld * max(0, N.L) is summed unclamped and
// the colour clamped once at the end; normals go to view space by the inverse
// transpose of world * view and are not renormalised, so under the model's
// 0.3 scaling they light as if 1/0.3 long. A textured material multiplies the
// lit colour by the texture at (0, 0): the gull's vertices carry no texture
// coordinates.
import * as THREE from 'three';

const vertexShader = `
uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;  // view space, unit long, the way the light points
uniform vec3 uLightDiffuse;
uniform vec3 uGlobalAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec3 uMaterialAmbient;
uniform vec3 uMaterialEmissive;
out vec4 vColor;

void main()
{
    vec4 viewPosition = uWorldView * vec4(position, 1.0);
    vec4 clip = uProjection * viewPosition;
    // Direct3D's depth runs 0..w, OpenGL's -w..w.
    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);
    vec3 n = uNormalMatrix * normal;
    vec3 lit = uLightDiffuse * max(0.0, dot(n, -uLightDirection));
    vec3 color = uMaterialEmissive + uMaterialAmbient * uGlobalAmbient + uMaterialDiffuse.rgb * lit;
    vColor = clamp(vec4(color, uMaterialDiffuse.a), 0.0, 1.0);
}`;

const fragmentShader = `
uniform bool uTextured;
uniform sampler2D uTexture;
in vec4 vColor;
out vec4 fragColor;

void main()
{
    vec4 color = vColor;
    if (uTextured) {
        vec4 texel = texture(uTexture, vec2(0.0));
        color = vec4(vColor.rgb * texel.rgb, texel.a);
    }
    fragColor = vec4(color.rgb, 1.0);
    // The viewer's depth buffer holds 16 bits: depths that it cannot tell apart compare equal here too.
    gl_FragDepth = floor(gl_FragCoord.z * 65535.0 + 0.5) / 65535.0;
}`;

// What every material shares: the transforms and the light, set once a frame.
export function sharedUniforms() {
  return {
    uWorldView: { value: new THREE.Matrix4() },
    uProjection: { value: new THREE.Matrix4() },
    uNormalMatrix: { value: new THREE.Matrix3() },
    uLightDirection: { value: new THREE.Vector3(0, 0, 1) },
    uLightDiffuse: { value: new THREE.Vector3(1, 1, 1) },
    uGlobalAmbient: { value: new THREE.Vector3(64 / 255, 64 / 255, 64 / 255) },
  };
}

// `source` is a material of gull.json: diffuse (r, g, b, a), emissive (r, g, b), texture name or null.
export function gullMaterial(source, shared, texture) {
  const [r, g, b, a] = source.diffuse;
  return new THREE.ShaderMaterial({
    glslVersion: THREE.GLSL3,
    vertexShader,
    fragmentShader,
    uniforms: {
      ...shared,
      uMaterialDiffuse: { value: new THREE.Vector4(r, g, b, a) },
      uMaterialAmbient: { value: new THREE.Vector3(r, g, b) },
      uMaterialEmissive: { value: new THREE.Vector3(...source.emissive) },
      uTextured: { value: texture !== null },
      uTexture: { value: texture },
    },
    // The viewer culls the faces that OpenGL sees as counter-clockwise: three.js's
    // back side, drawn with the front faces culled.
    side: THREE.BackSide,
  });
}

// As the viewer filters its textures: linear, with a linear mip chain, repeating.
export function viewerTexture(image) {
  const texture = new THREE.Texture(image);
  texture.wrapS = texture.wrapT = THREE.RepeatWrapping;
  texture.magFilter = THREE.LinearFilter;
  texture.minFilter = THREE.LinearMipmapLinearFilter;
  texture.generateMipmaps = true;
  texture.colorSpace = THREE.NoColorSpace;
  texture.flipY = false;
  texture.needsUpdate = true;
  return texture;
}
