// The viewer's camera in Direct3D's terms (row vectors, left-handed, depth
// 0..1): the projection, the orbiting eye, the model's world transform, and
// what the lighting needs of them. Matrices are 16 numbers, row by row; handed
// to GLSL as they are, the shader sees their transposes and multiplies on the
// left, as the viewer's OpenGL renderer does.
const f = Math.fround;
const PI = f(3.1415927);

function normalized([x, y, z]) {
  const length = f(Math.sqrt(f(f(x * x) + f(y * y)) + f(z * z)));
  return length > 0 ? [f(x / length), f(y / length), f(z / length)] : [0, 0, 0];
}
const cross = (a, b) => [f(a[1] * b[2] - a[2] * b[1]), f(a[2] * b[0] - a[0] * b[2]), f(a[0] * b[1] - a[1] * b[0])];
const dot = (a, b) => f(f(f(a[0] * b[0]) + f(a[1] * b[1])) + f(a[2] * b[2]));

export function multiply(a, b) {
  const out = new Array(16);
  for (let r = 0; r < 4; ++r)
    for (let c = 0; c < 4; ++c) {
      let sum = 0;  // summed in single precision, term by term
      for (let k = 0; k < 4; ++k) sum = f(sum + f(a[r * 4 + k] * b[k * 4 + c]));
      out[r * 4 + c] = sum;
    }
  return out;
}

// A vertical field of view of pi/4, aspect 1 (the square picture is stretched
// over the wider screen), near 0.1, far 500.
export function projection() {
  const fovY = f(PI / 4);
  const near = f(0.1);
  const far = 500;
  const yScale = f(1 / f(Math.tan(f(fovY / 2))));
  const depth = f(far / f(far - near));
  return [yScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, f(-near * depth), 0];
}

// The orbit's step per frame: 0.1 degree; past 360 it drops by 360.
export function nextAngle(angle) {
  let sum = f(angle + 0.1);
  if (sum > 360) sum = f(sum - 360);
  return sum;
}

// The eye at `angle` degrees: (75 sin a, 75 cos a, 10 cos a + 50).
export function orbitEye(angle) {
  const a = f(angle * f(0.017453292));
  return [f(75 * Math.sin(a)), f(75 * Math.cos(a)), f(10 * Math.cos(a) + 50)];
}

// Looking from the eye at the origin with z up.
export function lookAt(eye) {
  const zAxis = normalized([-eye[0], -eye[1], -eye[2]]);
  const xAxis = normalized(cross([0, 0, 1], zAxis));
  const yAxis = cross(zAxis, xAxis);
  return [xAxis[0], yAxis[0], zAxis[0], 0, xAxis[1], yAxis[1], zAxis[1], 0, xAxis[2], yAxis[2], zAxis[2], 0,
    -dot(xAxis, eye), -dot(yAxis, eye), -dot(zAxis, eye), 1];
}

// Half a turn about z, then a scaling by 0.3.
export function modelWorld() {
  const halfTurn = f((PI / 180) * 180);
  const c = f(Math.cos(halfTurn));
  const s = f(Math.sin(halfTurn));
  const rotation = [c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
  const scaling = [0.3, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 1].map(f);
  return multiply(rotation, scaling);
}

// The inverse of the upper 3 x 3 of world * view, row by row (worked in
// double): the shader's matrix has these rows, and multiplying a normal on its
// right is the inverse transpose's work on a row vector. The normals keep the
// length that gives them (1/0.3 under the model's scaling).
export function normalMatrix(worldView) {
  const m = (r, c) => worldView[r * 4 + c];
  const c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  const c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
  const c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
  const c10 = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
  const c11 = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
  const c12 = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
  const c20 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
  const c21 = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
  const c22 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
  const determinant = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
  if (determinant === 0) return new Array(9).fill(0);
  return [c00, c10, c20, c01, c11, c21, c02, c12, c22].map((c) => f(c / determinant));
}

// A direction (the light's) from world to view space, unit long.
export function viewDirection(direction, view) {
  const d = normalized(direction);
  return normalized([0, 1, 2].map((c) => f(d[0] * view[c] + d[1] * view[4 + c] + d[2] * view[8 + c])));
}

// Direct3D samples pixel (x, y) at x, y, WebGL (as OpenGL) at x + 0.5, y + 0.5:
// the viewer's picture lies half a pixel right of and below WebGL's, so the
// projection moves it there (+w/width in x, -w/height in the upward y).
export function atDirect3DPixelCentres(projection, width, height) {
  const out = projection.slice();
  for (let r = 0; r < 4; ++r) {
    out[r * 4] = f(out[r * 4] + f(out[r * 4 + 3] / width));
    out[r * 4 + 1] = f(out[r * 4 + 1] - f(out[r * 4 + 3] / height));
  }
  return out;
}
