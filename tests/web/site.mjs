// The browser build served and opened in Debian's chromium, headless: what
// the browser test and the browser benchmark share. playwright-core lives in
// the build tree (KV_NODE_DIR), installed there from tests/web/package.json;
// chromium is found on PATH, or named by KV_CHROMIUM.

import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { delimiter, join, resolve } from 'node:path';

export const SITE = resolve(process.env.KV_SITE ?? 'build-web/site');
const NODE_DIR = resolve(process.env.KV_NODE_DIR ?? 'build-web/webtest');
const { chromium } = createRequire(join(NODE_DIR, 'package.json'))('playwright-core');
// Real events in a real browser: generous, never a measure of speed.
export const WAIT_MS = 60_000;

function findChromium() {
  if (process.env.KV_CHROMIUM) return process.env.KV_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        execFileSync('test', ['-x', join(dir, name)]);
        return join(dir, name);
      } catch { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH (or set KV_CHROMIUM)');
}

// Python's http.server on a free port of 127.0.0.1, serving `dir`.
export async function serveSite(dir = SITE) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /port (\d+)/.exec(text);
      if (found) done(Number(found[1]));
    });
    server.on('exit', () => fail(new Error('http.server ended: ' + text)));
  });
  return { server, baseUrl: `http://127.0.0.1:${port}/` };
}

// The site served, and chromium.
export async function openSite() {
  const { server, baseUrl } = await serveSite();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // A fresh profile is made for the run; the sandbox is left out only
    // for root, which it refuses.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    server, browser, baseUrl,
    async close() {
      await browser.close();
      server.kill();
    },
  };
}

// A page of the game on a laptop's 1366 x 768, once it has shown its first
// picture.
export async function openGame(context, url) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.goto(url);
  await waitForPicture(page);
  return page;
}

export async function waitForPicture(page) {
  await page.waitForFunction(() => window.Module?.kvFirstPictureMs !== undefined, null, { timeout: WAIT_MS });
}

export async function gameState(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kv_state())));
}

export async function waitForState(page, check, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const state = await gameState(page);
    if (check(state)) return state;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(50);
  }
}
