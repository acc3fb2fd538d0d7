// Debian's Chromium, headless, through puppeteer-core: what the checks in the
// browser (web/tests/page_check.mjs, gltf/tests/node/browser_check.mjs) share.
// The install scripts copy this file beside them, into the folder whose
// node_modules holds puppeteer-core, each by its own lock file.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The Chromium to run: `given` (--chromium), $CHROMIUM, else the first of
// chromium, chromium-browser, google-chrome on PATH. Exits 77 (skipped) when
// there is none.
export function chromiumOrSkip(given) {
  const candidates = [given, process.env.CHROMIUM];
  for (const dir of (process.env.PATH ?? '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      candidates.push(path.join(dir, name));
  const chromium = candidates.find((c) => c && fs.existsSync(c));
  if (!chromium) {
    console.log('SKIP: no Chromium found (give --chromium PATH or put chromium on PATH)');
    process.exit(77);
  }
  return chromium;
}

// Launches it with a fresh profile folder (named from `profilePrefix`), no
// network of its own, and WebGL in software (SwiftShader); `extraArgs` go on
// its command line too. close() ends it and removes the profile.
export async function launchChromium(chromium, { profilePrefix, extraArgs = [] }) {
  const userData = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR ?? '/tmp'), profilePrefix));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', ...extraArgs,
    `--user-data-dir=${userData}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium will not start as root without it
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  } catch (error) {
    fs.rmSync(userData, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(userData, { recursive: true, force: true });
    },
  };
}
