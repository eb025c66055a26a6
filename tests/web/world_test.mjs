// The world table in the page, in each engine (tests/web/driver.mjs:
// chromium, firefox-esr, WebKitGTK's MiniBrowser), against a real
// kveltrim-server that serves the site itself (its database in a temporary
// folder): a game played on the run's session, sent, listed with the
// server's replay's score, and watched in the page's demo player; then the
// page served by another (static) server, naming the table with ?world=.
//
//   KV_ENGINE=webkit KV_SITE=build-web/site KV_SERVER=build/kveltrim-server \
//   KV_NODE_DIR=build-web/webtest node --test tests/web/world_test.mjs

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchEngine } from './driver.mjs';
import { SITE, openGame, serveSite, waitForState } from './site.mjs';

const SERVER = resolve(process.env.KV_SERVER ?? 'build/kveltrim-server');

let served;
let world;
let engine;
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
  served = await serveSite();
  // The static server's page may call it too, as ?world= names it.
  world = await startServer(new URL(served.baseUrl).origin);
  engine = await launchEngine();
});

after(async () => {
  await engine?.close();
  world?.server.kill();
  served?.server.kill();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// Whether an element is laid out with a size on the page (run in it).
function shown(selector) {
  const box = document.querySelector(selector)?.getBoundingClientRect();
  return !!box && box.width > 0 && box.height > 0;
}

// The page has found the table and its run is on a session.
async function onSession(page) {
  await page.waitFor(() => !!document.querySelector('#world:not([hidden]) .board-name'), null, 'the world table');
  await page.waitFor(() => typeof window.KvWorld.seed() === 'string', null, 'a session');
}

test('a game played on a session in the page is sent, listed with the replay\'s score, and watched', async () => {
  const context = await engine.newContext();
  const page = await openGame(context, world.baseUrl);
  await onSession(page);

  // A short game: fire and steer a while, then Esc ends it.
  await page.press('Space');
  await waitForState(page, (s) => s.frame >= 40, 'play to begin');
  for (let shot = 0; shot < 6; ++shot) {
    await page.keyDown('Space');
    await page.sleep(60);
    await page.keyUp('Space');
    await page.keyDown(shot % 2 ? 'Comma' : 'Period');
    await page.sleep(400);
    await page.keyUp(shot % 2 ? 'Comma' : 'Period');
  }
  await page.press('Escape');

  // Over: the page offers it, with the game's own score.
  const send = '#world form.send';
  await page.waitFor(shown, send, 'the offer to send');
  const played = Number(/Send (\d+) to the world table/.exec(await page.text(`${send} button`))[1]);
  if (await page.evaluate(shown, `${send} input[name=initials]`)) await page.fill(`${send} input[name=initials]`, 'web');
  await page.click(`${send} button`);
  await page.waitFor(() => /Listed at rank/.test(document.querySelector('#world .said').textContent), null,
                     'the listing');
  const said = await page.text('#world .said');
  const [, rank, listed] = /Listed at rank (\d+) with (\d+) points/.exec(said).map(Number);
  assert.equal(listed, played, 'the replay\'s score is the one the page played');

  // The board, from the server and on the page, holds it once.
  const board = await (await fetch(world.baseUrl + 'api/v1/scores?mhz=33&level=1&code=')).json();
  const entry = board.entries.find((e) => e.rank === rank);
  assert.deepEqual([entry.initials, entry.score, board.entries.length], ['WEB', played, 1]);
  // The first row that names WEB, by its place among the rows.
  const row = await page.waitFor(() => {
    const rows = [...document.querySelectorAll('#world table.entries tr')];
    const at = rows.findIndex((r) => r.textContent.includes('WEB'));
    return at >= 0 && { nth: at + 1, text: rows[at].textContent };
  }, null, 'the row of WEB');
  assert.match(row.text, new RegExp(`^${rank}WEB${played}Watch$`));

  // Watch: the page loads anew and its demo player replays the entry's demo
  // in sync to its end, where the game was over and the demo sent. The page
  // before is marked, so that only the new one's notice counts.
  await page.evaluate(() => { window.kvBeforeWatch = true; });
  await page.click(`#world table.entries tr:nth-child(${row.nth}) button`);
  await page.waitFor(() => !window.kvBeforeWatch && /in sync/.test(document.getElementById('notice').textContent),
                     null, 'the demo in sync');
  assert.match(await page.text('#notice'),
               new RegExp(`^the world table's WEB, ${played}: in sync up to frame \\d+, where its run was ended`));
  await context.close();
});

test('a page served elsewhere plays on the table that ?world= names', async () => {
  const context = await engine.newContext();
  const page = await openGame(context, `${served.baseUrl}?world=${encodeURIComponent(world.baseUrl)}`);
  await onSession(page);
  // The board holds what the test before listed, with its Watch.
  const board = await (await fetch(world.baseUrl + 'api/v1/scores?mhz=33&level=1&code=')).json();
  assert.ok(board.entries.length >= 1, 'the game the test before listed');
  await page.waitFor(() => document.querySelectorAll('#world table.entries tr').length > 0, null, 'the board\'s rows');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#world table.entries tr').length),
               board.entries.length);
  await context.close();
});
