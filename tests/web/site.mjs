// The browser build served, and the helpers the browser tests and the
// browser benchmark share. The browsers themselves are tests/web/driver.mjs's;
// the site's own test and the benchmark use chromium's playwright page as it
// is, the others the driver's page of any engine.

import { spawn } from 'node:child_process';
import { resolve } from 'node:path';

import { WAIT_MS, launchEngine } from './driver.mjs';

export { WAIT_MS };
export const SITE = resolve(process.env.KV_SITE ?? 'build-web/site');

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
  const engine = await launchEngine('chromium');
  return {
    server, browser: engine.browser, baseUrl,
    async close() {
      await engine.close();
      server.kill();
    },
  };
}

// A page of the game in a context of any engine's driver, on a laptop's
// 1366 x 768, once it has shown its first picture.
export async function openGame(context, url) {
  const page = await context.newPage({ width: 1366, height: 768 });
  await page.goto(url);
  await waitForPicture(page);
  return page;
}

// These take a page of any engine's driver (tests/web/driver.mjs) or of
// playwright: they only run scripts in it. A script that meets the page
// between two loads is run again.
async function evaluateSoon(page, fn) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    try {
      return await page.evaluate(fn);
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((done) => setTimeout(done, 50));
    }
  }
}

export async function waitForPicture(page) {
  const deadline = Date.now() + WAIT_MS;
  while (!(await evaluateSoon(page, () => window.Module?.kvFirstPictureMs !== undefined))) {
    if (Date.now() > deadline) throw new Error('timed out waiting for the first picture');
    await new Promise((done) => setTimeout(done, 50));
  }
}

export async function gameState(page) {
  return JSON.parse(await evaluateSoon(page, () => Module.UTF8ToString(Module._kv_state())));
}

export async function waitForState(page, check, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const state = await gameState(page);
    if (check(state)) return state;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((done) => setTimeout(done, 50));
  }
}
