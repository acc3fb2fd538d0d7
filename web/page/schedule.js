// Where the present moment lies in the cycle, as the viewer's drivers place it:
// the key frames around it (p1 before, p2 after, p0 and p3 outside them for
// the splines) and the blend factor t, a 32-bit float.

// The modes as the viewer numbers them, and Space's order through them.
export const LINEAR = 0;
export const HERMITE = 1;
export const CATMULL_ROM = 2;
export const MODE_NAMES = { [LINEAR]: 'linear', [HERMITE]: 'hermite', [CATMULL_ROM]: 'catmull-rom' };

export function nextMode(mode) {
  if (mode === LINEAR) return HERMITE;
  if (mode === HERMITE) return CATMULL_ROM;
  return LINEAR;
}

// `times` are the 14 key frames' times (ms) from 0 to cycleMs; `elapsed` is
// the time since the cycle began. A moment past the cycle's end begins a new
// cycle at once (restart: true), at t = 0 of the first segment.
export function placeInCycle(times, cycleMs, elapsed) {
  const last = times.length - 1;
  let p1 = 0;
  let p2 = 1;
  let restart = false;
  if (elapsed > cycleMs) {
    restart = true;
    elapsed = 0;
  } else {
    for (let i = 0; i < last; ++i) {
      if (elapsed >= times[i]) {
        p1 = i;
        p2 = i + 1;
      }
    }
  }
  const start = times[p1];
  const span = times[p2] - start;
  const t = span === 0 ? 0 : Math.fround((elapsed - start) / span);
  const p0 = p1 === 0 ? last : p1 - 1;
  const p3 = p2 === last ? 0 : p2 + 1;
  return { p0, p1, p2, p3, t, restart };
}
