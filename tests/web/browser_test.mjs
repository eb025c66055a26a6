// The browser build in Debian's chromium, headless, served by Python's
// http.server: the title, a game started by a key, a pause from a quick tap,
// and the high-score table kept in local storage across reloads. Every
// picture the page shows is checked pixel by pixel, and every state checked
// field by field, against the headless host of the native build at the
// same millisecond of the game's clock with the same seed and keys.
//
//   KV_SITE=build-web/site KV_BINARY=build/kveltrim KV_OUT=build-web/test \
//   KV_NODE_DIR=build-web/webtest node --test tests/web/browser_test.mjs

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { WAIT_MS, gameState, openGame as openGameAt, openSite, waitForPicture, waitForState } from './site.mjs';

const BINARY = resolve(process.env.KV_BINARY ?? 'build/kveltrim');
const OUT = resolve(process.env.KV_OUT ?? 'build-web/test');
const SEED = 20251;
const STORAGE_KEY = 'kveltrim.HI.TBL';

// Make codes the headless scripts can name.
const KEY_NAMES = { 0x39: 'SPACE', 0x33: 'COMMA', 0x34: 'PERIOD', 0x19: 'P', 0x01: 'ESC',
                    0x1C: 'ENTER', 0x0E: 'BACKSPACE', 0x1E: 'A', 0x30: 'B', 0x2E: 'C', 0x11: 'W',
                    0x17: 'I', 0x31: 'N' };

let served;
let browser;

before(async () => {
  mkdirSync(OUT, { recursive: true });
  served = await openSite();
  browser = served.browser;
});

after(async () => {
  await served?.close();
});

function openGame(context) {
  return openGameAt(context, `${served.baseUrl}?seed=${SEED}`);
}

// Freezes the picture at the next whole millisecond of the game's clock:
// that millisecond, the screenshot of the canvas and the game's state there.
async function freeze(page, name) {
  await page.evaluate(() => Module._kv_freeze());
  await page.waitForFunction(() => Module._kv_frozen_at_ms() >= 0, null, { timeout: WAIT_MS });
  const ms = await page.evaluate(() => Module._kv_frozen_at_ms());
  const state = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kv_frozen_state())));
  const shot = await canvasShot(page, name);
  await page.evaluate(() => Module._kv_thaw());
  return { ms, state, shot };
}

// The page's picture of the canvas. The canvas may sit at a fraction of a
// pixel: the shot is taken of its box rounded to whole pixels, where the
// middle of each scaled pixel lies.
async function canvasShot(page, name) {
  const box = await page.locator('#game').boundingBox();
  const clip = { x: Math.round(box.x), y: Math.round(box.y),
                 width: Math.round(box.width), height: Math.round(box.height) };
  return page.screenshot({ path: join(OUT, name + '.png'), clip });
}

// The picture the browser shows of itself, with no hook stopping the game:
// the game's state, two animation frames (so the newest picture is on the
// canvas), the shot, and the state once more.
async function shownPicture(page, name) {
  const before = await gameState(page);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const shot = await canvasShot(page, name);
  const after = await gameState(page);
  return { before, after, shot };
}

async function keysApplied(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kv_input_log())));
}

// The native game headless, with the same seed and the browser's keys at
// their moments: its screen and state at millisecond `ms`.
function headlessAt(keys, ms, name, table) {
  const dir = mkdtempSync(join(tmpdir(), 'kveltrim-web-'));
  if (table) writeFileSync(join(dir, 'HI.TBL'), table);
  const lines = keys.filter((k) => k.ms <= ms).map((k) => {
    const name = KEY_NAMES[k.make];
    assert.ok(name, `key ${k.make} has no name in scripts`);
    return `t${k.ms} ${k.down ? 'down' : 'up'} ${name}`;
  });
  const shot = join(OUT, name + '.headless.png');
  lines.push(`t${ms} shot ${shot}`, `t${ms} state ${join(dir, 'state.json')}`, `t${ms} quit`);
  writeFileSync(join(dir, 'script.txt'), lines.join('\n') + '\n');
  execFileSync(BINARY, ['--headless', `--seed=${SEED}`, `--script=${join(dir, 'script.txt')}`, '33'],
               { cwd: dir, timeout: WAIT_MS });
  return { shot: readFileSync(shot), state: JSON.parse(readFileSync(join(dir, 'state.json'), 'utf8')) };
}

// Compares the browser's screenshot of the canvas (any size) with the
// headless 320 x 200 picture: the middle of each scaled pixel must have the
// exact colour. Both PNGs are decoded by the browser itself.
async function mismatchedPixels(shotPng, referencePng) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([shot, reference]) => {
      async function pixels(base64) {
        const image = new Image();
        image.src = 'data:image/png;base64,' + base64;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(image, 0, 0);
        return { w: image.width, h: image.height, data: context.getImageData(0, 0, image.width, image.height).data };
      }
      const s = await pixels(shot);
      const r = await pixels(reference);
      if (r.w !== 320 || r.h !== 200) return { error: `reference is ${r.w} x ${r.h}` };
      let count = 0;
      let first = null;
      for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < 320; ++x) {
          const sx = Math.floor((x + 0.5) * s.w / 320);
          const sy = Math.floor((y + 0.5) * s.h / 200);
          const a = (sy * s.w + sx) * 4;
          const b = (y * 320 + x) * 4;
          if (s.data[a] !== r.data[b] || s.data[a + 1] !== r.data[b + 1] || s.data[a + 2] !== r.data[b + 2]) {
            if (!first) first = { x, y, shown: [...s.data.slice(a, a + 3)], wanted: [...r.data.slice(b, b + 3)] };
            ++count;
          }
        }
      }
      return { count, first, size: [s.w, s.h] };
    }, [shotPng.toString('base64'), referencePng.toString('base64')]);
  } finally {
    await page.close();
  }
}

// The frozen picture and state against the headless run at the same moment.
async function assertSameAsHeadless(page, frozen, name, table, size) {
  const reference = await assertPictureAsHeadless(page, frozen.shot, frozen.ms, name, table, size);
  assert.deepEqual(frozen.state, reference.state);
}

// A picture of the page against the headless one at millisecond `ms`; the
// page shows it at `size` (the picture at 1366 x 768).
async function assertPictureAsHeadless(page, shot, ms, name, table, size = [960, 720]) {
  const restarts = await page.evaluate(() => Module._kv_schedule_restarts());
  assert.equal(restarts, 0, 'the page fell far behind real time, so its clock no longer matches headless');
  const reference = headlessAt(await keysApplied(page), ms, name, table);
  const result = await mismatchedPixels(shot, reference.shot);
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.size, size, `the canvas is shown at ${size.join(' x ')}`);
  assert.equal(result.count, 0, `${result.count} pixels differ from headless, first ${JSON.stringify(result.first)}`);
  return reference;
}

// Taps a key once the last key's release has stood 100 ms of the game's
// clock, and waits until the port shows the press: the key then reaches the
// port as its character is queued, even in a screen that never reads the port.
async function tapOnFreePort(page, key) {
  const deadline = Date.now() + WAIT_MS;
  let keys;
  for (;;) {
    keys = await keysApplied(page);
    const last = keys[keys.length - 1];
    if (!last.down && (await gameState(page)).time_ms >= last.ms + 100) break;
    assert.ok(Date.now() < deadline, 'the port to be free');
    await page.waitForTimeout(20);
  }
  await page.keyboard.press(key);
  while ((await keysApplied(page)).length === keys.length) {
    assert.ok(Date.now() < deadline, `${key} to reach the port`);
    await page.waitForTimeout(20);
  }
}

async function storedTable(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
  return text === null ? null : Buffer.from(text, 'base64');
}

// The table headless leaves behind when it starts without HI.TBL.
function defaultTable() {
  const dir = mkdtempSync(join(tmpdir(), 'kveltrim-web-'));
  execFileSync(BINARY, ['--headless', '--max-ms=100', '33'], { cwd: dir, timeout: WAIT_MS });
  return readFileSync(join(dir, 'HI.TBL'));
}

test('the title, then a key starts play and a quick P tap pauses it, as headless', async () => {
  const context = await browser.newContext();
  const page = await openGame(context);

  const title = await freeze(page, 'title');
  assert.equal(title.state.frame, 0, 'no frame of play before a key');
  await assertSameAsHeadless(page, title, 'title');

  await page.keyboard.press('Space');
  const playing = await waitForState(page, (s) => s.frame >= 120, 'play to begin');
  assert.equal(playing.level, 1);
  const play = await freeze(page, 'play');
  await assertSameAsHeadless(page, play, 'play');

  // Down and up at once: the make code is kept until the game has read it.
  await page.keyboard.press('p');
  const paused = await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the release of P');
  await page.waitForTimeout(300);
  assert.equal((await gameState(page)).frame, paused.frame, 'the game is paused');
  const keys = await keysApplied(page);
  const pKeys = keys.filter((k) => k.make === 0x19);
  assert.equal(pKeys.length, 2);
  assert.ok(pKeys[1].ms > pKeys[0].ms, 'the release came after the game saw the press');
  const pause = await freeze(page, 'pause');
  await assertSameAsHeadless(page, pause, 'pause');
  await context.close();
});

test('the arrows steer as comma and full stop, and a page left in play pauses unless ?nopause', async () => {
  const context = await browser.newContext();
  const page = await openGame(context);
  await page.keyboard.press('Space');
  let ship = await waitForState(page, (s) => s.frame >= 60, 'play to begin');
  for (const [key, make, moved] of [['ArrowLeft', 0x33, (x, from) => x < from],
                                    ['ArrowRight', 0x34, (x, from) => x > from]]) {
    await page.keyboard.down(key);
    const from = ship.shipx;
    ship = await waitForState(page, (s) => moved(s.shipx, from), `${key} to move the ship`);
    await page.keyboard.up(key);
    assert.ok((await keysApplied(page)).some((k) => k.make === make && k.down), `${key} gives make code ${make}`);
  }

  // Another window takes the focus: the game's own pause, as a tap of P.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const paused = await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the pause');
  const pause = await freeze(page, 'left-pause');
  assert.equal(pause.state.frame, paused.frame, 'the game is paused');
  await assertSameAsHeadless(page, pause, 'left-pause');

  // Back, P resumes; then the tab is hidden: paused again.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.keyboard.press('p');
  await waitForState(page, (s) => s.frame > paused.frame + 20, 'play to resume');
  const keysBefore = (await keysApplied(page)).length;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => JSON.parse(Module.UTF8ToString(Module._kv_input_log())).slice(n)
    .some((k) => k.make === 0x19 && k.down), keysBefore, { timeout: WAIT_MS });
  const tapped = (await keysApplied(page)).slice(keysBefore).find((k) => k.make === 0x19 && k.down);
  const hidden = await waitForState(page, (s) => s.time_ms >= tapped.ms + 300, 'the pause of a hidden tab');
  await waitForState(page, (s) => s.time_ms >= hidden.time_ms + 300, 'the pause to stand');
  assert.equal((await gameState(page)).frame, hidden.frame, 'the game is paused');

  const onward = await openGameAt(context, `${served.baseUrl}?seed=${SEED}&nopause`);
  await onward.keyboard.press('Space');
  const before = await waitForState(onward, (s) => s.frame >= 60, 'play to begin');
  await onward.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitForState(onward, (s) => s.frame >= before.frame + 250, 'play to go on');
  assert.ok(!(await keysApplied(onward)).some((k) => k.make === 0x19), 'no P with ?nopause');
  await context.close();
});

test('a pad plugged in steers with its d-pad and stick, fires, pauses, and lets go when pulled out', async () => {
  const context = await browser.newContext();
  // A standard-mapping pad the test holds, plugged in when the test says.
  await context.addInitScript(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { index: 0, connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    window.testPads = [];
    navigator.getGamepads = () => window.testPads;
  });
  const page = await openGame(context);
  const pad = (change, arg) => page.evaluate(change, arg);
  const plugIn = () => pad(() => {
    window.testPads = [window.testPad];
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  await plugIn();
  const press = (button, pressed) => pad(([b, p]) => { window.testPad.buttons[b].pressed = p; }, [button, pressed]);
  await press(0, true);   // A: fire, which starts a game at the title
  let state = await waitForState(page, (s) => s.frame >= 60, 'play to begin');
  await press(0, false);
  for (const [change, moved, undo, what] of [
    [() => press(14, true), (x, from) => x < from, () => press(14, false), 'the d-pad left'],
    [() => pad(() => { window.testPad.axes[0] = 0.9; }), (x, from) => x > from,
     () => pad(() => { window.testPad.axes[0] = 0.1; }), 'the stick right'],
  ]) {
    const from = state.shipx;
    await change();
    state = await waitForState(page, (s) => moved(s.shipx, from), what + ' to move the ship');
    await undo();
  }
  // Held left, then pulled out: the steering key is let go.
  await press(15, true);
  await waitForState(page, (s) => s.port === 0x34, 'the d-pad right on the port');
  await pad(() => {
    window.testPads = [];
    window.dispatchEvent(new Event('gamepaddisconnected'));
  });
  await waitForState(page, (s) => s.port === 0x34 + 0x80, 'the release when the pad is gone');
  await press(15, false);
  // Plugged in again, Start pauses.
  await plugIn();
  await press(9, true);
  await waitForState(page, (s) => s.port === 0x19, 'Start as P');
  await press(9, false);
  const paused = await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the pause');
  await waitForState(page, (s) => s.time_ms >= paused.time_ms + 300, 'the pause to stand');
  assert.equal((await gameState(page)).frame, paused.frame, 'the game is paused');
  await context.close();
});

// Touches through the DevTools protocol: a finger down on a point of the
// page, and up again.
async function touch(session, point, down) {
  await session.send('Input.dispatchTouchEvent', {
    type: down ? 'touchStart' : 'touchEnd', touchPoints: down ? [{ x: point.x, y: point.y }] : [],
  });
}

async function middleOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

test('on a phone, upright and on its side, the picture and the touch controls are in view and play', async () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const context = await browser.newContext({ hasTouch: true, isMobile: true, viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(`${served.baseUrl}?seed=${SEED}`);
    await waitForPicture(page);
    await page.screenshot({ path: join(OUT, `phone-${width}x${height}.png`) });
    for (const selector of ['#game', '[data-action=left]', '[data-action=right]', '[data-action=fire]',
                            '[data-action=pause]']) {
      const box = await page.locator(selector).boundingBox();
      assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
                `${selector} in view at ${width} x ${height}: ${JSON.stringify(box)}`);
    }
    const session = await context.newCDPSession(page);
    // A tap on the picture starts a game.
    await touch(session, await middleOf(page, '#game'), true);
    await touch(session, null, false);
    let state = await waitForState(page, (s) => s.frame >= 60, 'a tap to start a game');
    for (const [action, moved] of [['left', (x, from) => x < from], ['right', (x, from) => x > from]]) {
      const from = state.shipx;
      await touch(session, await middleOf(page, `[data-action=${action}]`), true);
      state = await waitForState(page, (s) => moved(s.shipx, from), `${action} to move the ship`);
      await touch(session, null, false);
    }
    await touch(session, await middleOf(page, '[data-action=fire]'), true);
    await waitForState(page, (s) => s.ant_shots > 0, 'a shot');
    await touch(session, null, false);
    await touch(session, await middleOf(page, '[data-action=pause]'), true);
    await touch(session, null, false);
    await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the pause');
    // The letter picker: up opens it at A, fire types that letter.
    await touch(session, await middleOf(page, '[data-action=up]'), true);
    await touch(session, null, false);
    assert.equal(await page.locator('#picker').textContent(), 'A');
    await touch(session, await middleOf(page, '[data-action=fire]'), true);
    await touch(session, null, false);
    await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._kv_input_log()))
      .some((k) => k.make === 0x1E && k.down), null, { timeout: WAIT_MS });
    assert.equal(await page.locator('#picker').textContent(), '');
    await context.close();
  }
});

test('the picture fits each screen whole, at the largest sharp size, as headless', async () => {
  const context = await browser.newContext();
  const page = await openGame(context);
  // The viewport, the picture's size in it, and whether the key help is
  // beside it (else under it).
  const screens = [
    [1366, 768, [960, 720], true],      // a laptop: three times
    [1280, 720, [912, 684], true],      // 720p: the largest 4:3 fit
    [1920, 1080, [1280, 960], true],    // 1080p: four times
    [390, 844, [372, 279], false],      // a phone upright
    [844, 390, [472, 354], true],       // a phone on its side
  ];
  for (const [width, height, size, beside] of screens) {
    await page.setViewportSize({ width, height });
    const name = `page-${width}x${height}`;
    const title = await freeze(page, name + '-title');
    await page.screenshot({ path: join(OUT, name + '.png') });
    const box = await page.locator('#game').boundingBox();
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
              `the whole picture in view at ${width} x ${height}: ${JSON.stringify(box)}`);
    const help = await page.locator('aside').boundingBox();
    assert.equal(help.x >= box.x + box.width, beside, `the key help ${beside ? 'beside' : 'under'} the picture`);
    await assertSameAsHeadless(page, title, name, undefined, size);
  }

  // F11 gives the game the screen, Alt+Enter gives it back; the game sees
  // neither F11 nor Enter.
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', null, { timeout: WAIT_MS });
  await page.screenshot({ path: join(OUT, 'page-fullscreen.png') });
  const full = await page.locator('#game').boundingBox();
  const screenSize = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  assert.ok(full.x >= 0 && full.y >= 0 && full.x + full.width <= screenSize[0] && full.y + full.height <= screenSize[1],
            `the whole picture on the screen: ${JSON.stringify(full)} in ${screenSize}`);
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: WAIT_MS });
  assert.ok(!(await keysApplied(page)).some((k) => k.make === 0x57 || k.make === 0x1C), 'the game saw neither');

  // The notice after Esc stands over the picture, in view.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('play again'));
  const notice = await page.locator('#notice').boundingBox();
  assert.ok(notice.y >= 0 && notice.y + notice.height <= 768, `the notice in view: ${JSON.stringify(notice)}`);
  await context.close();
});

test('the speed, start level and code from the address, or from the settings kept in the browser', async () => {
  const context = await browser.newContext();
  let page = await openGameAt(context, `${served.baseUrl}?seed=${SEED}&mhz=45&level=5&code=K%23`);
  let state = await waitForState(page, (s) => s.MHz > 0, 'the game to start');
  assert.deepEqual([state.MHz, state.STARTLEVEL, state.STARTSHOTS], [45, 5, 7]);

  // Out-of-range options are named and the game's own are used.
  page = await openGameAt(context, `${served.baseUrl}?seed=${SEED}&mhz=12&level=40`);
  state = await waitForState(page, (s) => s.MHz > 0, 'the game to start');
  assert.equal(state.MHz, 33);
  assert.match(await page.locator('#status').textContent(), /speed 12 .*level 40/);

  // The settings panel: typed in (the game sees none of it), kept, and
  // played with on the next load.
  const keysBefore = (await keysApplied(page)).length;
  await page.locator('#settings-button').click();
  await page.locator('#settings [name=mhz]').fill('50');
  await page.locator('#settings [name=level]').selectOption('3');
  await page.locator('#settings [name=code]').pressSequentially('K#7');
  assert.equal((await keysApplied(page)).length, keysBefore, 'the typing never reached the game');
  await page.locator('#settings button[type=submit]').click();
  await page.waitForURL((url) => !url.search.includes('mhz'));
  await waitForPicture(page);
  state = await waitForState(page, (s) => s.MHz > 0, 'the game to start again');
  assert.deepEqual([state.MHz, state.STARTLEVEL, state.STARTSHOTS], [50, 3, 7]);
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('kveltrim.options'))),
                   { mhz: '50', level: '3', code: 'K#7' });
  await context.close();
});

test('a demo recorded in the page replays natively, and a native demo replays in the page, or says where it drifts', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  let page = await openGame(context);
  // A short game: steered, ended with Esc, then Esc at the title ends the run.
  await page.keyboard.press('Space');
  await waitForState(page, (s) => s.frame >= 60, 'play to begin');
  await page.keyboard.down('Comma');
  await waitForState(page, (s) => s.frame >= 120, 'steering');
  await page.keyboard.up('Comma');
  const ended = (await gameState(page)).time_ms;
  await page.keyboard.press('Escape');
  // GAME OVER stands some 4.5 s.
  await waitForState(page, (s) => s.time_ms >= ended + 7000, 'the title');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('play again'), null,
                             { timeout: WAIT_MS });
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#demo-save').click()]);
  const recorded = join(OUT, 'page.dem');
  await download.saveAs(recorded);
  const replay = execFileSync(BINARY, ['--headless', `--play=${recorded}`], { cwd: OUT, timeout: WAIT_MS });
  assert.match(replay.toString(), /in sync to the end/);

  // Recorded headless, played in the page, in sync to the end with the
  // same checksum; with its seed changed, out of sync.
  const script = join(OUT, 'native-demo.txt');
  writeFileSync(script, ['t300 press SPACE', 't1500 down COMMA', 't2500 up COMMA', 't3000 press ESC',
                         't12000 press ESC'].join('\n') + '\n');
  const native = join(OUT, 'native.dem');
  const made = execFileSync(BINARY, ['--headless', '--seed=7', `--script=${script}`, '--max-ms=30000',
                                     `--record=${native}`, '33'], { cwd: OUT, timeout: WAIT_MS }).toString();
  const checksum = /checksum ([0-9a-f]{16})/.exec(made)[1];
  const drifting = join(OUT, 'drifting.dem');
  writeFileSync(drifting, readFileSync(native, 'utf8').replace(/^seed 7$/m, 'seed 8'));
  for (const [file, said] of [[native, new RegExp(`native\\.dem: \\d+ frames, in sync to the end, checksum ${checksum}`)],
                              [drifting, /drifting\.dem: demo out of sync at frame \d+/]]) {
    await page.locator('#demo-file').setInputFiles(file);
    await page.waitForFunction((text) => new RegExp(text).test(document.getElementById('notice').textContent),
                               said.source, { timeout: WAIT_MS });
  }
  await context.close();
});

test('a save reaches local storage and a kept table survives a reload', async () => {
  const context = await browser.newContext();
  const page = await openGame(context);
  assert.equal(await storedTable(page), null, 'a new browser keeps no table');

  // Esc at the title quits, which writes HI.TBL; the page keeps its bytes.
  await page.keyboard.press('Escape');
  await page.waitForFunction((key) => localStorage.getItem(key) !== null, STORAGE_KEY, { timeout: WAIT_MS });
  assert.deepEqual(await storedTable(page), defaultTable());
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('play again'));

  // A table of our own, put in storage before the page loads: the game
  // reads it and shows it on its high-score page.
  const table = Buffer.from(defaultTable());
  table.write('WEB', 0, 'latin1');
  table.writeInt32LE(123456, 3);
  table.write('D U', 63, 'latin1');
  table.writeInt32LE(-5, 66);
  await page.evaluate(([key, text]) => localStorage.setItem(key, text), [STORAGE_KEY, table.toString('base64')]);
  await page.reload();
  await waitForPicture(page);
  const onPage = await waitForState(page, (s) => s.page === 2, 'the high-score page');
  assert.deepEqual(onPage.HSLIST[0], { init: 'WEB', sc: 123456 });
  assert.deepEqual(onPage.HSLIST[9], { init: 'D U', sc: -5 });
  const scores = await freeze(page, 'highscores');
  await assertSameAsHeadless(page, scores, 'highscores', table);

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('play again'));
  assert.deepEqual(await storedTable(page), table);
  await context.close();
});

test('a refused storage is reported on the page and the table stays in the game', async () => {
  const context = await browser.newContext();
  // A table of five records (the game completes it from its default table,
  // so it writes a new one) in a browser that refuses to keep a new one.
  const table = Buffer.from(defaultTable().subarray(0, 35));
  table.write('OWN', 0, 'latin1');
  table.writeInt32LE(54321, 3);
  await context.addInitScript(([key, text]) => {
    try {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
    } catch { /* a page without storage of its own */ }
    Storage.prototype.setItem = function() {
      throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
    };
  }, [STORAGE_KEY, table.toString('base64')]);
  const page = await openGame(context);
  assert.deepEqual((await gameState(page)).HSLIST[0], { init: 'OWN', sc: 54321 });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('QuotaExceededError'),
                             null, { timeout: WAIT_MS });
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('play again'));
  // The next run goes on with the table the game wrote in the page's files.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('notice').textContent === '');
  const next = await waitForState(page, (s) => Array.isArray(s.HSLIST), 'the next run');
  assert.deepEqual(next.HSLIST[0], { init: 'OWN', sc: 54321 });
  assert.equal(next.HSLIST.length, 10);
  assert.deepEqual(next.HSLIST[5], { init: 'ZOK', sc: 10000 });
  await context.close();
});

test('READY after a lost ship and the initials after a high score are in the page\'s own pictures, and the score survives a reload', async () => {
  const context = await browser.newContext();
  // A table whose last record any game beats, kept before the page loads.
  const table = Buffer.from(defaultTable());
  table.writeInt32LE(-5, 66);
  await context.addInitScript(([key, text]) => {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
  }, [STORAGE_KEY, table.toString('base64')]);
  const page = await openGame(context);
  await page.keyboard.press('Space');
  const start = await waitForState(page, (s) => s.frame > 0, 'play to begin');

  // Left alone, the ship is lost; READY stands 1.8 s over the new ship, the
  // frame loop waiting (the game's clock already at the wait's end): its
  // picture is the one the page shows meanwhile.
  let last = { frame: start.frame, at: Date.now() };
  const ready = await waitForState(page, (s) => {
    const still = s.SHIPS < start.SHIPS && s.SHIPS > 0 && s.frame === last.frame && Date.now() - last.at >= 300;
    if (s.frame !== last.frame) last = { frame: s.frame, at: Date.now() };
    return still;
  }, 'the READY wait');
  const readyShot = await shownPicture(page, 'ready');
  assert.equal(readyShot.after.frame, ready.frame, 'READY still stands');
  await assertPictureAsHeadless(page, readyShot.shot, ready.time_ms - 900, 'ready', table);

  // After GAME OVER the entry asks for initials; the third stays a second
  // in sight before the entry is in the table. Each key is tapped once the
  // last one's release has stood a while, so that it reaches the port as its
  // character is queued, and the keys applied replay the same game headless.
  const over = await waitForState(page, (s) => s.SHIPS === 0, 'the last ship to be lost');
  await waitForState(page, (s) => s.time_ms >= over.time_ms + 8000, 'the initials entry');
  for (const letter of 'ABC') await tapOnFreePort(page, letter);
  const initialsShot = await shownPicture(page, 'initials');
  assert.notEqual(initialsShot.after.HSLIST[9].init, 'ABC', 'the second of ABC in sight is not over');
  await assertPictureAsHeadless(page, initialsShot.shot, initialsShot.before.time_ms - 500, 'initials', table);
  const entered = await waitForState(page, (s) => s.HSLIST[9].init === 'ABC', 'the initials in the table');
  assert.deepEqual(entered.HSLIST[9], { init: 'ABC', sc: 0 });

  // The table is written as soon as the initials are in, and the page keeps
  // its bytes: a reload in the middle of the run loses nothing.
  await page.waitForFunction((key) => atob(localStorage.getItem(key)).slice(63, 66) === 'ABC', STORAGE_KEY,
                             { timeout: WAIT_MS });
  await page.reload();
  await waitForPicture(page);
  assert.deepEqual((await gameState(page)).HSLIST[9], { init: 'ABC', sc: 0 });
  await context.close();
});

test('two tabs entering scores: the second merges the first tab\'s table, and a tab closed during its initials keeps its entry', async () => {
  const context = await browser.newContext();
  // A table whose last records any game beats, kept before the pages load.
  const table = Buffer.from(defaultTable());
  table.writeInt32LE(-5, 59);
  table.writeInt32LE(-5, 66);
  await context.addInitScript(([key, text]) => {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
  }, [STORAGE_KEY, table.toString('base64')]);
  const tabs = [await openGame(context), await openGame(context)];
  // Both play at once, left alone, to their initials.
  await Promise.all(tabs.map(async (tab) => {
    await tab.keyboard.press('Space');
    const over = await waitForState(tab, (s) => s.SHIPS === 0, 'the last ship to be lost');
    await waitForState(tab, (s) => s.time_ms >= over.time_ms + 8000, 'the initials entry');
  }));
  // The first enters AAA; the second types B and is closed.
  for (const letter of 'AAA') await tapOnFreePort(tabs[0], letter);
  await tabs[0].waitForFunction((key) => atob(localStorage.getItem(key)).includes('AAA'), STORAGE_KEY,
                                { timeout: WAIT_MS });
  await tapOnFreePort(tabs[1], 'B');
  const typed = (await keysApplied(tabs[1])).at(-1).ms;
  await waitForState(tabs[1], (s) => s.time_ms >= typed + 50, 'B to be taken');
  await tabs[1].close();
  await tabs[0].waitForFunction((key) => atob(localStorage.getItem(key)).includes('B  '), STORAGE_KEY,
                                { timeout: WAIT_MS });
  const kept = (await storedTable(tabs[0])).toString('latin1');
  assert.ok(kept.includes('AAA') && kept.includes('B  '), `both entries in the stored table: ${kept.slice(49)}`);
  await context.close();
});
