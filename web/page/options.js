// What the page's address asks for: ?t=MS freezes the clock MS into the cycle,
// ?angle=DEGREES holds the orbit there, ?mode=linear|hermite|catmull-rom sets
// the first mode (Hermite otherwise, as the viewer starts).
import { MODE_NAMES, HERMITE } from './schedule.js';

function number(params, name) {
  if (!params.has(name)) return null;
  const value = Number(params.get(name));
  if (!Number.isFinite(value)) throw new Error(`the address's ${name}= is not a number: ${params.get(name)}`);
  return value;
}

export function pageOptions(search) {
  const params = new URLSearchParams(search);
  const t = number(params, 't');
  let mode = HERMITE;
  if (params.has('mode')) {
    const entry = Object.entries(MODE_NAMES).find(([, name]) => name === params.get('mode'));
    if (!entry) throw new Error(`unknown mode= ${params.get('mode')}: linear, hermite or catmull-rom`);
    mode = Number(entry[0]);
  }
  return { frozenTime: t === null ? null : Math.trunc(t), angle: number(params, 'angle'), mode };
}
