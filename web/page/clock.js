// The page's clock in whole milliseconds, as the viewer's tick counter: the
// browser's own, or frozen at a moment that only setTime moves (for tests and
// pictures, so that nothing the page shows depends on when it is looked at).
export class Clock {
  #frozen;

  constructor(frozenAt = null) {
    this.#frozen = frozenAt;
  }

  get frozen() {
    return this.#frozen !== null;
  }

  now() {
    return this.#frozen ?? Math.floor(performance.now());
  }

  setTime(ms) {
    this.#frozen = ms;
  }
}
