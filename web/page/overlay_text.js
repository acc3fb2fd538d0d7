// The four lines the viewer draws over the model, as it words them, and the
// rectangles it draws them in (left 10; top, bottom and right each).
import { LINEAR, HERMITE } from './schedule.js';

export const TEXT_COLOR = 'rgb(255, 204, 0)';
export const LINE_BOXES = [
  { top: 0, bottom: 20, right: 75 },
  { top: 20, bottom: 40, right: 200 },
  { top: 40, bottom: 60, right: 400 },
  { top: 60, bottom: 80, right: 300 },
];
export const LEFT = 10;

export const frameRateText = (fps) => `${fps}fps`;
export const vertexCountText = (count) => `Vertices In Model: ${count}`;
export const HELP_TEXT = 'Press Space to toggle Animation Mode';

export function modeName(mode) {
  if (mode === LINEAR) return 'Linear';
  if (mode === HERMITE) return 'Hermite Spline';
  return 'Catmull-Rom Spline';
}
export const modeText = (mode) => `Current Mode: ${modeName(mode)}`;

