// The browser build as a site, in Debian's chromium, headless: every way the
// game cannot run said plainly on the page (opened as a file, no JavaScript,
// no WebAssembly, a file that does not load, an error in the host), the
// files named by their contents with the icons and manifest served, and the
// game playing from the service worker once the network is gone.
//
//   KV_SITE=build-web/site KV_OUT=build-web/test KV_NODE_DIR=build-web/webtest \
//   node --test tests/web/site_test.mjs

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { SITE, WAIT_MS, gameState, openSite, serveSite, waitForPicture, waitForState } from './site.mjs';

const OUT = resolve(process.env.KV_OUT ?? 'build-web/test');

let served;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  served = await openSite();
});

after(async () => {
  await served?.close();
});

// A page at 1366 x 768 that notes every answer of 400 or more.
async function newPage(context) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1366, height: 768 });
  page.refused = [];
  page.on('response', (response) => {
    if (response.status() >= 400) page.refused.push(`${response.status()} ${response.url()}`);
  });
  return page;
}

// The failure panel once shown: its text, the page's screenshot kept, and
// none of the runtime's own words anywhere on the page.
async function failure(page, name) {
  const panel = page.locator('.failure');
  await panel.waitFor({ state: 'visible', timeout: WAIT_MS });
  await page.screenshot({ path: join(OUT, 'failure-' + name + '.png') });
  const text = await panel.innerText();
  const body = await page.locator('body').innerText();
  assert.doesNotMatch(body, /Aborted|RuntimeError|ASSERTIONS|emscripten/i, 'no runtime jargon on the page');
  return text;
}

function siteFile(pattern) {
  const names = readdirSync(SITE).filter((name) => pattern.test(name));
  assert.equal(names.length, 1, `one file like ${pattern} in the site: ${names}`);
  return names[0];
}

test('a page that cannot start the game says why and what to do', async () => {
  const cases = [
    { name: 'file', open: (page) => page.goto(pathToFileURL(join(SITE, 'index.html')).href),
      says: [/needs a web server/, /scripts\/web\.sh/, /static web server/] },
    { name: 'nojs', options: { javaScriptEnabled: false }, open: (page) => page.goto(served.baseUrl),
      says: [/needs JavaScript/, /allow JavaScript/] },
    { name: 'nowasm', init: () => { delete window.WebAssembly; }, open: (page) => page.goto(served.baseUrl),
      says: [/cannot run KVELTRIM/, /WebAssembly/, /Firefox, Chrome/] },
    // A program the server gives whole but damaged.
    { name: 'badwasm', open: async (page) => {
      await page.route('**/*.wasm', (route) => route.fulfill({ status: 200, body: 'not a program' }));
      await page.goto(served.baseUrl);
    }, says: [/could not start/, /kveltrim\.[0-9a-f]{12}\.wasm/, /damaged/] },
  ];
  for (const c of cases) {
    const context = await served.browser.newContext(c.options ?? {});
    if (c.init) await context.addInitScript(c.init);
    const page = await newPage(context);
    await c.open(page);
    const text = await failure(page, c.name);
    for (const words of c.says) assert.match(text, words, c.name);
    assert.equal(await page.locator('#status').textContent(), '', `${c.name}: nothing claims to be loading`);
    await context.close();
  }
});

test('a file that does not load is named with the server\'s answer, and Try again starts the game', async () => {
  for (const ext of ['js', 'wasm', 'data']) {
    const context = await served.browser.newContext();
    const page = await newPage(context);
    const name = siteFile(new RegExp(`^kveltrim\\.[0-9a-f]{12}\\.${ext}$`));
    await page.route('**/' + name, (route) => route.fulfill({ status: 404, body: 'gone' }));
    await page.goto(served.baseUrl);
    const text = await failure(page, 'missing-' + ext);
    assert.ok(text.includes(name), `${ext}: the file is named: ${text}`);
    assert.match(text, /answered 404/);
    await page.unroute('**/' + name);
    await page.getByRole('button', { name: 'Try again' }).click();
    await waitForPicture(page);
    assert.equal(await page.locator('.failure').count(), 0, 'the panel is gone');
    await context.close();
  }
});

test('an error in the host stops the game with a message over its picture', async () => {
  const context = await served.browser.newContext();
  const page = await newPage(context);
  await page.goto(served.baseUrl);
  await waitForPicture(page);
  await page.keyboard.press('Space');
  await waitForState(page, (s) => s.frame >= 10, 'play to begin');
  // The next picture the host draws throws.
  await page.evaluate(() => {
    CanvasRenderingContext2D.prototype.putImageData = () => { throw new Error('the canvas refuses'); };
  });
  const text = await failure(page, 'host');
  assert.match(text, /has stopped/);
  assert.match(text, /Reload/);
  // The game's clock stands from then on, through many animation frames.
  const stopped = await gameState(page);
  await page.evaluate(() => new Promise((done) => {
    let left = 30;
    (function next() { if (--left === 0) done(); else requestAnimationFrame(next); })();
  }));
  assert.equal((await gameState(page)).time_ms, stopped.time_ms, 'the game has stopped');
  await context.close();
});

test('the build\'s files carry their contents\' hash; the icons and manifest are served, nothing refused', async () => {
  const hashed = {};
  for (const [stem, ext] of [['kveltrim', 'js'], ['kveltrim', 'wasm'], ['kveltrim', 'data'], ['boot', 'js']]) {
    const name = siteFile(new RegExp(`^${stem}\\.[0-9a-f]{12}\\.${ext}$`));
    const hash = createHash('sha256').update(readFileSync(join(SITE, name))).digest('hex');
    assert.equal(name, `${stem}.${hash.slice(0, 12)}.${ext}`);
    hashed[stem + '.' + ext] = name;
  }
  const index = readFileSync(join(SITE, 'index.html'), 'utf8');
  assert.ok(index.includes(`src="${hashed['boot.js']}"`), 'the page loads its loader by its hashed name');
  const boot = readFileSync(join(SITE, hashed['boot.js']), 'utf8');
  for (const key of ['kveltrim.js', 'kveltrim.wasm', 'kveltrim.data']) assert.ok(boot.includes(`'${hashed[key]}'`));

  const context = await served.browser.newContext();
  const page = await newPage(context);
  const requested = [];
  page.on('request', (request) => requested.push(new URL(request.url()).pathname.slice(1)));
  await page.goto(served.baseUrl);
  await waitForPicture(page);
  for (const key of ['kveltrim.js', 'kveltrim.wasm', 'kveltrim.data']) assert.ok(requested.includes(hashed[key]));

  const links = await page.evaluate(() => [...document.querySelectorAll('link[rel~=icon], link[rel=manifest]')]
    .map((link) => ({ rel: link.rel, href: link.href })));
  assert.ok(links.some((link) => link.rel === 'icon'), 'the page names its icon');
  const manifestLink = links.find((link) => link.rel === 'manifest');
  const manifest = await (await page.request.get(manifestLink.href)).json();
  assert.equal(manifest.name, 'KVELTRIM');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  const icons = [...links.filter((link) => link.rel !== 'manifest').map((link) => link.href),
                 ...manifest.icons.map((icon) => new URL(icon.src, manifestLink.href).href)];
  assert.ok(manifest.icons.some((icon) => parseInt(icon.sizes, 10) >= 144), 'an icon large enough to install');
  for (const href of icons) {
    const answer = await page.request.get(href);
    assert.equal(answer.status(), 200, href);
    assert.equal(answer.headers()['content-type'], 'image/png', href);
    assert.deepEqual([...(await answer.body()).subarray(1, 4)], [0x50, 0x4E, 0x47], `${href} is a PNG`);
  }
  // The one request a static server refuses is the page asking its origin
  // for the world table's board (a kveltrim-server --site answers it).
  const board = `404 ${served.baseUrl}api/v1/scores?mhz=33&level=1&code=`;
  assert.deepEqual(page.refused.filter((line) => line !== board), [], 'no file refused (no favicon.ico missing)');
  assert.deepEqual(page.refused, [board], 'the world table asked for once');
  await context.close();
});

test('once loaded, the game plays without a network, and a new build replaces the kept one', async () => {
  // A site of its own, whose server can be stopped and whose build changes.
  const dir = mkdtempSync(join(tmpdir(), 'kveltrim-site-'));
  cpSync(SITE, dir, { recursive: true });
  const own = await serveSite(dir);
  const context = await served.browser.newContext();
  try {
    const page = await newPage(context);
    await page.goto(own.baseUrl + '?seed=5');
    await waitForPicture(page);
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return caches.keys();
    });
    assert.equal(kept.length, 1);
    assert.match(kept[0], /^kveltrim-[0-9a-f]{12}$/);

    // The next build: the service worker installs it and drops the old cache.
    const sw = join(dir, 'sw.js');
    writeFileSync(sw, readFileSync(sw, 'utf8').replace(kept[0], 'kveltrim-000000000000'));
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForFunction(async () => (await caches.keys()).join() === 'kveltrim-000000000000', null,
                               { timeout: WAIT_MS, polling: 100 });

    own.server.kill();
    await context.setOffline(true);
    await page.reload();
    await waitForPicture(page);
    assert.equal(await page.title(), 'KVELTRIM');
    assert.equal(await page.locator('.failure').count(), 0);
    assert.equal((await gameState(page)).frame, 0, 'the title, ready to play');
    await page.screenshot({ path: join(OUT, 'offline.png') });
  } finally {
    own.server.kill();
    await context.close();
  }
});

test('a phone whose browser has no fullscreen (an iPhone\'s) is offered no Fullscreen button, and the manifest opens the game on the whole screen', async () => {
  const context = await served.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  await context.addInitScript(() => { delete Element.prototype.requestFullscreen; });
  const page = await newPage(context);
  await page.goto(served.baseUrl);
  await waitForPicture(page);
  assert.equal(await page.locator('#fullscreen').isVisible(), false, 'no Fullscreen button');
  assert.equal(await page.locator('[data-action=fire]').isVisible(), true, 'the touch controls');
  const manifest = JSON.parse(readFileSync(join(SITE, 'manifest.webmanifest'), 'utf8'));
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display) && manifest.display_override.includes('standalone'),
            'the installed page opens without the browser around it');
  assert.equal(await page.locator('meta[name=apple-mobile-web-app-capable]').getAttribute('content'), 'yes');
  await context.close();
});

// scripts/web.sh run from the source tree (its builds are up to date by
// now): the address it serves on, or its complaint.
function runWebSh(args) {
  return new Promise((done) => {
    const run = spawn('scripts/web.sh', args, { cwd: resolve(SITE, '../..'), stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const listen = (chunk) => {
      out += chunk;
      const served = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (served) {
        run.kill();
        done({ port: Number(served[1]), out });
      }
    };
    run.stdout.on('data', listen);
    run.stderr.on('data', listen);
    run.on('exit', (code) => done({ code, out }));
  });
}

test('scripts/web.sh serves on another port when 8033 is taken, and names a port asked for that is taken', async () => {
  // Two ports of our own held: 8033 (unless someone already holds it) and a
  // free one.
  const hold = (port) => new Promise((done) => {
    const server = createServer();
    server.once('error', () => done(null));
    server.listen(port, '127.0.0.1', () => done(server));
  });
  const held = [await hold(8033), await hold(0)];
  try {
    const taken = held[1].address().port;
    const refused = await runWebSh([String(taken)]);
    assert.equal(refused.code, 1, refused.out);
    assert.match(refused.out, new RegExp(`port ${taken} is taken`));
    const served = await runWebSh([]);
    assert.ok(served.port > 8033, `served elsewhere: ${served.out}`);
    // The builds say one line each, not their whole output.
    assert.ok(served.out.split('\n').length <= 4, served.out);
  } finally {
    held.forEach((server) => server?.close());
  }
});
