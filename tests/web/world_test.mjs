// The world table in the page, in Debian's chromium, headless, against a
// real kveltrim-server that serves the site itself (its database in a
// temporary folder): a game played on the run's session, sent, listed with
// the server's replay's score, and watched in the page's demo player.
//
//   KV_SITE=build-web/site KV_SERVER=build/kveltrim-server KV_NODE_DIR=build-web/webtest \
//   node --test tests/web/world_test.mjs

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { SITE, WAIT_MS, openGame, openSite, waitForState } from './site.mjs';

const SERVER = resolve(process.env.KV_SERVER ?? 'build/kveltrim-server');

let served;
let world;
let dir;

// kveltrim-server on a port of its own choosing, its database in a new
// temporary folder, serving the site and allowing pages of `allowOrigin`;
// once it answers.
async function startServer(allowOrigin) {
  dir = mkdtempSync(join(tmpdir(), 'kveltrim-world-'));
  const server = spawn(SERVER, [`--db=${join(dir, 'world.db')}`, '--listen=127.0.0.1:0', `--site=${SITE}`,
                                `--allow-origin=${allowOrigin}`],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const baseUrl = await new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (found) done(found[1]);
    });
    server.on('exit', (status) => fail(new Error(`kveltrim-server ended with status ${status}: ${text}`)));
  });
  return { server, baseUrl };
}

before(async () => {
  served = await openSite();
  // The static server's page may call it too, as ?world= names it.
  world = await startServer(new URL(served.baseUrl).origin);
});

after(async () => {
  world?.server.kill();
  await served?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('a game played on a session in the page is sent, listed with the replay\'s score, and watched', async () => {
  const context = await browser().newContext();
  let page = await openGame(context, world.baseUrl);
  // The page found the table on its own origin and the run is on a session.
  await page.waitForSelector('#world:not([hidden]) .board-name', { timeout: WAIT_MS });
  await page.waitForFunction(() => typeof window.KvWorld.seed() === 'string', null, { timeout: WAIT_MS });

  // A short game: fire and steer a while, then Esc ends it.
  await page.keyboard.press('Space');
  await waitForState(page, (s) => s.frame >= 40, 'play to begin');
  for (let shot = 0; shot < 6; ++shot) {
    await page.keyboard.down('Space');
    await page.waitForTimeout(60);
    await page.keyboard.up('Space');
    await page.keyboard.down(shot % 2 ? 'Comma' : 'Period');
    await page.waitForTimeout(400);
    await page.keyboard.up(shot % 2 ? 'Comma' : 'Period');
  }
  await page.keyboard.press('Escape');

  // Over: the page offers it, with the game's own score.
  const send = page.locator('#world form.send');
  await send.waitFor({ state: 'visible', timeout: WAIT_MS });
  const played = Number(/Send (\d+) to the world table/.exec(await send.locator('button').textContent())[1]);
  if (await send.locator('input[name=initials]').isVisible()) await send.locator('input[name=initials]').fill('web');
  await send.locator('button').click();
  await page.waitForFunction(() => /Listed at rank/.test(document.querySelector('#world .said').textContent), null,
                             { timeout: WAIT_MS });
  const said = await page.locator('#world .said').textContent();
  const [, rank, listed] = /Listed at rank (\d+) with (\d+) points/.exec(said).map(Number);
  assert.equal(listed, played, 'the replay\'s score is the one the page played');

  // The board, from the server and on the page, holds it once.
  const board = await (await fetch(world.baseUrl + 'api/v1/scores?mhz=33&level=1&code=')).json();
  const entry = board.entries.find((e) => e.rank === rank);
  assert.deepEqual([entry.initials, entry.score, board.entries.length], ['WEB', played, 1]);
  const row = page.locator('#world table.entries tr', { hasText: 'WEB' });
  await row.waitFor({ timeout: WAIT_MS });
  assert.match(await row.textContent(), new RegExp(`^${rank}WEB${played}Watch$`));

  // Watch: the page loads anew and its demo player replays the entry's demo
  // in sync to its end, where the game was over and the demo sent.
  await Promise.all([page.waitForEvent('load'), row.locator('button').click()]);
  await page.waitForFunction(() => /in sync/.test(document.getElementById('notice').textContent), null,
                             { timeout: WAIT_MS });
  assert.match(await page.locator('#notice').textContent(),
               new RegExp(`^the world table's WEB, ${played}: in sync up to frame \\d+, where its run was ended`));
  await context.close();
});

test('a page served elsewhere plays on the table that ?world= names', async () => {
  const context = await browser().newContext();
  const page = await openGame(context, `${served.baseUrl}?world=${encodeURIComponent(world.baseUrl)}`);
  await page.waitForSelector('#world:not([hidden]) .board-name', { timeout: WAIT_MS });
  await page.waitForFunction(() => typeof window.KvWorld.seed() === 'string', null, { timeout: WAIT_MS });
  // The board holds what the test before listed, with its Watch.
  const board = await (await fetch(world.baseUrl + 'api/v1/scores?mhz=33&level=1&code=')).json();
  assert.ok(board.entries.length >= 1, 'the game the test before listed');
  await page.locator('#world table.entries tr').first().waitFor({ timeout: WAIT_MS });
  assert.equal(await page.locator('#world table.entries tr').count(), board.entries.length);
  await context.close();
});

function browser() {
  return served.browser;
}
