// The browser build in each engine (tests/web/driver.mjs: chromium,
// firefox-esr, WebKitGTK's MiniBrowser), served by Python's http.server: the
// title, a game started by a key, a pause from a quick tap, pads, touch,
// screen sizes, options, demos and the high-score table kept in local
// storage. Every picture the page shows is checked pixel by pixel, and every
// state checked field by field, against the headless host of the native
// build at the same millisecond of the game's clock with the same seed and
// keys. What an engine cannot do is skipped there, saying why.
//
//   KV_ENGINE=firefox KV_SITE=build-web/site KV_BINARY=build/kveltrim KV_OUT=build-web/test \
//   KV_NODE_DIR=build-web/webtest node --test tests/web/browser_test.mjs

import { test as nodeTest, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { WAIT_MS, launchEngine } from './driver.mjs';
import { decodePng } from './png.mjs';
import { gameState, serveSite, waitForPicture, waitForState } from './site.mjs';

const BINARY = resolve(process.env.KV_BINARY ?? 'build/kveltrim');
const SEED = 20251;
const STORAGE_KEY = 'kveltrim.HI.TBL';

// Make codes the headless scripts can name.
const KEY_NAMES = { 0x39: 'SPACE', 0x33: 'COMMA', 0x34: 'PERIOD', 0x19: 'P', 0x01: 'ESC',
                    0x1C: 'ENTER', 0x0E: 'BACKSPACE', 0x1E: 'A', 0x30: 'B', 0x2E: 'C', 0x11: 'W',
                    0x17: 'I', 0x31: 'N' };

const served = await serveSite();
const engine = await launchEngine();
// Each engine's pictures in a folder of its own.
const OUT = join(resolve(process.env.KV_OUT ?? 'build-web/test'), engine.name);
mkdirSync(OUT, { recursive: true });

after(async () => {
  await engine.close();
  served.server.kill();
});

// A page that fell far behind real time (a busy machine held it up past
// the schedule's limit) has a clock that no longer matches headless, so its
// pictures prove nothing either way: such a case is played once more, and
// says so in one line. Any other failure stands.
class FellBehind extends Error {}

// The contexts a case opened, closed before it is played again.
const opened = [];
const newContext = engine.newContext.bind(engine);
engine.newContext = async (...options) => {
  const context = await newContext(...options);
  opened.push(context);
  return context;
};

function test(name, ...rest) {
  const body = rest.pop();
  nodeTest(name, ...rest, async (t) => {
    opened.length = 0;
    try {
      await body(t);
    } catch (e) {
      if (!(e instanceof FellBehind))
        throw e;
      console.log(`${engine.name}: "${name}": the page fell behind real time; played once more`);
      for (const context of opened.splice(0))
        await context.close().catch(() => {});
      await body(t);
    }
  });
}

// A page of the game (on a laptop's 1366 x 768 unless told), once it has
// shown its first picture.
async function openGame(context, url = `${served.baseUrl}?seed=${SEED}`, size) {
  const page = await context.newPage(size);
  await page.goto(url);
  await waitForPicture(page);
  return page;
}

// Puts `table` in the browser's storage, as a page's save does.
function keepInStorage(page, table) {
  return page.evaluate(([key, text]) => localStorage.setItem(key, text), [STORAGE_KEY, table.toString('base64')]);
}

// Another tab of the site keeps `table`, as its save does, and is closed.
async function anotherTabKeeps(context, url, table) {
  const other = await openGame(context, url);
  await keepInStorage(other, table);
  await other.close();
}

// The page's storage refuses to keep anything, as a full one does, until
// allowStorage.
function refuseStorage(page) {
  return page.evaluate(() => {
    window.setItemKept = Storage.prototype.setItem;
    Storage.prototype.setItem = function() {
      throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
    };
  });
}

function allowStorage(page) {
  return page.evaluate(() => { Storage.prototype.setItem = window.setItemKept; });
}

// `table` with its first record `init` and `score`.
function withFirst(table, init, score) {
  const copy = Buffer.from(table);
  copy.write(init, 0, 'latin1');
  copy.writeInt32LE(score, 3);
  return copy;
}

// The file Save demo hands the browser to download, as it gives it: its
// name and text.
async function savedDemo(page) {
  await page.evaluate(() => {
    HTMLAnchorElement.prototype.click = function() {
      window.downloaded = fetch(this.href).then((r) => r.text()).then((text) => ({ name: this.download, text }));
    };
  });
  await page.click('#demo-save');
  return page.evaluate(() => window.downloaded);
}

// A page of the game with `table` kept in the browser before the game read
// it: put in storage by a first load, read by the next.
async function openGameWithTable(context, table, url) {
  const page = await openGame(context, url);
  await keepInStorage(page, table);
  await page.reload();
  await waitForPicture(page);
  return page;
}

// Two animation frames of the page: by the second, the browser has rendered
// what the page changed before the first.
function twoRefreshes(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Freezes the picture at the next whole millisecond of the game's clock:
// that millisecond, the screenshot of the canvas and the game's state there.
async function freeze(page, name) {
  await page.evaluate(() => Module._kv_freeze());
  await page.waitFor(() => Module._kv_frozen_at_ms() >= 0, null, 'the picture to freeze');
  const ms = await page.evaluate(() => Module._kv_frozen_at_ms());
  const state = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._kv_frozen_state())));
  // The frozen picture is on the canvas, but a screenshot shows the page as
  // the browser last rendered it, which in WebKit on a busy machine may be
  // a picture or more behind: two refreshes on, it has rendered this one.
  await twoRefreshes(page);
  const shot = await canvasShot(page, name);
  await page.evaluate(() => Module._kv_thaw());
  return { ms, state, shot };
}

// The page's screenshot (kept as name.png) with where the canvas is on it,
// in CSS pixels, and the page's width in them.
async function canvasShot(page, name) {
  const box = await page.box('#game');
  const width = await page.evaluate(() => window.innerWidth);
  const png = await page.screenshot();
  writeFileSync(join(OUT, name + '.png'), png);
  return { png, box, width };
}

// The picture the browser shows of itself, with no hook stopping the game:
// the game's state, two animation frames (so the newest picture is on the
// canvas), the shot, and the state once more.
async function shownPicture(page, name) {
  const before = await gameState(page);
  await twoRefreshes(page);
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

// Compares the canvas on the browser's screenshot (at any size) with the
// headless 320 x 200 picture: the middle of each scaled pixel must have the
// exact colour. The canvas may sit at a fraction of a pixel: its box is
// rounded to whole pixels of the screenshot, where the middle of each scaled
// pixel lies. The size is the canvas's in CSS pixels.
function mismatchedPixels(shot, referencePng) {
  const s = decodePng(shot.png);
  const r = decodePng(referencePng);
  if (r.width !== 320 || r.height !== 200) return { error: `reference is ${r.width} x ${r.height}` };
  const scale = s.width / shot.width;
  const clip = { x: Math.round(shot.box.x * scale), y: Math.round(shot.box.y * scale),
                 w: Math.round(shot.box.width * scale), h: Math.round(shot.box.height * scale) };
  let count = 0;
  let first = null;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const sx = clip.x + Math.floor((x + 0.5) * clip.w / 320);
      const sy = clip.y + Math.floor((y + 0.5) * clip.h / 200);
      const a = (sy * s.width + sx) * 4;
      const b = (y * 320 + x) * 4;
      if (s.rgba[a] !== r.rgba[b] || s.rgba[a + 1] !== r.rgba[b + 1] || s.rgba[a + 2] !== r.rgba[b + 2]) {
        if (!first) first = { x, y, shown: [...s.rgba.subarray(a, a + 3)], wanted: [...r.rgba.subarray(b, b + 3)] };
        ++count;
      }
    }
  }
  return { count, first, size: [Math.round(shot.box.width), Math.round(shot.box.height)] };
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
  if (restarts !== 0)
    throw new FellBehind('the page fell far behind real time, so its clock no longer matches headless');
  const reference = headlessAt(await keysApplied(page), ms, name, table);
  const result = mismatchedPixels(shot, reference.shot);
  assert.equal(result.error, undefined, result.error);
  if (size) assert.deepEqual(result.size, size, `the canvas is shown at ${size.join(' x ')}`);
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
    await page.sleep(20);
  }
  await page.press(key);
  while ((await keysApplied(page)).length === keys.length) {
    assert.ok(Date.now() < deadline, `${key} to reach the port`);
    await page.sleep(20);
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
  const context = await engine.newContext();
  const page = await openGame(context);

  const title = await freeze(page, 'title');
  assert.equal(title.state.frame, 0, 'no frame of play before a key');
  await assertSameAsHeadless(page, title, 'title');

  await page.press('Space');
  const playing = await waitForState(page, (s) => s.frame >= 120, 'play to begin');
  assert.equal(playing.level, 1);
  const play = await freeze(page, 'play');
  await assertSameAsHeadless(page, play, 'play');

  // Down and up at once: the make code is kept until the game has read it.
  await page.press('p');
  const paused = await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the release of P');
  await page.sleep(300);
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
  const context = await engine.newContext();
  const page = await openGame(context);
  await page.press('Space');
  let ship = await waitForState(page, (s) => s.frame >= 60, 'play to begin');
  for (const [key, make, moved] of [['ArrowLeft', 0x33, (x, from) => x < from],
                                    ['ArrowRight', 0x34, (x, from) => x > from]]) {
    await page.keyDown(key);
    const from = ship.shipx;
    ship = await waitForState(page, (s) => moved(s.shipx, from), `${key} to move the ship`);
    await page.keyUp(key);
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
  await page.press('p');
  await waitForState(page, (s) => s.frame > paused.frame + 20, 'play to resume');
  const keysBefore = (await keysApplied(page)).length;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitFor((n) => JSON.parse(Module.UTF8ToString(Module._kv_input_log())).slice(n)
    .some((k) => k.make === 0x19 && k.down), keysBefore);
  const tapped = (await keysApplied(page)).slice(keysBefore).find((k) => k.make === 0x19 && k.down);
  const hidden = await waitForState(page, (s) => s.time_ms >= tapped.ms + 300, 'the pause of a hidden tab');
  await waitForState(page, (s) => s.time_ms >= hidden.time_ms + 300, 'the pause to stand');
  assert.equal((await gameState(page)).frame, hidden.frame, 'the game is paused');

  const onward = await openGame(context, `${served.baseUrl}?seed=${SEED}&nopause`);
  await onward.press('Space');
  const before = await waitForState(onward, (s) => s.frame >= 60, 'play to begin');
  await onward.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitForState(onward, (s) => s.frame >= before.frame + 250, 'play to go on');
  assert.ok(!(await keysApplied(onward)).some((k) => k.make === 0x19), 'no P with ?nopause');
  await context.close();
});

test('letting go of the newer of two steering keys steers the older way again, and Tab reaches the buttons and settings', async () => {
  const context = await engine.newContext();
  const page = await openGame(context);
  await page.press('Space');
  let ship = await waitForState(page, (s) => s.frame >= 60 && s.shipx > 100, 'play to begin');
  const moving = async (moved, what) => {
    const from = (await gameState(page)).shipx;
    return waitForState(page, (s) => moved(s.shipx, from), what);
  };
  await page.keyDown('ArrowLeft');
  ship = await moving((x, from) => x < from - 4, 'the left arrow to steer left');
  await page.keyDown('Period');
  await moving((x, from) => x > from + 4, 'full stop, held as well, to steer right');
  await page.keyUp('Period');
  await moving((x, from) => x < from - 4, 'the left arrow, still held, to steer left again');
  // Two keys of one way: letting go of one keeps the ship going.
  await page.keyDown('Comma');
  await page.keyUp('ArrowLeft');
  await moving((x, from) => x < from - 4, 'comma, still held, to steer left');
  await page.keyUp('Comma');
  await waitForState(page, (s) => s.port === 0x33 + 0x80, 'the release of the last steering key');

  // Tab takes the focus through the bar's buttons to the settings, which
  // Enter on their button opens; the game sees neither Tab nor Enter.
  const keysBefore = (await keysApplied(page)).length;
  const reached = [];
  for (let i = 0; i < 8 && !reached.includes('mhz'); ++i) {
    await page.press('Tab');
    const focused = await page.evaluate(() => document.activeElement.id || document.activeElement.name || '');
    reached.push(focused);
    if (focused === 'settings-button') await page.press('Enter');
  }
  assert.ok(reached.includes('demo-play') && reached.includes('settings-button') && reached.includes('mhz'),
            `Tab reached ${reached.join(', ')}`);
  assert.equal(await page.evaluate(() => document.getElementById('settings').hidden), false, 'the settings open');
  assert.deepEqual((await keysApplied(page)).slice(keysBefore).filter((k) => k.make === 0x0F || k.make === 0x1C), [],
                   'the game saw neither Tab nor Enter');
  await context.close();
});

test('a pad plugged in steers with its d-pad and stick, fires, pauses, and lets go when pulled out', async () => {
  const context = await engine.newContext();
  const page = await openGame(context);
  // A standard-mapping pad the test holds, plugged in when the test says
  // (the page reads pads only once one is plugged in).
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { index: 0, connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
    window.testPads = [];
    navigator.getGamepads = () => window.testPads;
  });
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

async function middleOf(page, selector) {
  const box = await page.box(selector);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// A finger on a control of the page, and off again.
async function tap(page, selector) {
  await page.touch(await middleOf(page, selector), true);
  await page.touch(null, false);
}

test('on a phone at three device pixels to the pixel, upright and on its side, the picture and the touch controls are in view and play',
     { skip: engine.cannot.touch }, async () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const context = await engine.newContext({ width, height, dpr: 3 });
    // A table whose last record any game beats.
    const table = Buffer.from(defaultTable());
    table.writeInt32LE(-5, 66);
    const page = await openGameWithTable(context, table);
    writeFileSync(join(OUT, `phone-${width}x${height}.png`), await page.screenshot());
    for (const selector of ['#game', '[data-action=left]', '[data-action=right]', '[data-action=fire]',
                            '[data-action=pause]']) {
      const box = await page.box(selector);
      assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
                `${selector} in view at ${width} x ${height}: ${JSON.stringify(box)}`);
    }
    // At three device pixels to the CSS pixel the canvas is drawn at the
    // width the page computed for it, a whole number of device pixels.
    const drawn = await page.evaluate(() => {
      const canvas = document.getElementById('game');
      return [canvas.getBoundingClientRect().width, parseFloat(canvas.style.width), devicePixelRatio];
    });
    assert.equal(drawn[2], 3);
    // (Layout keeps 64ths of a CSS pixel: 1120 device pixels are 373.33 CSS
    // pixels asked, 373.328 laid out.)
    assert.ok(Math.abs(drawn[0] - drawn[1]) <= 1 / 64 && Math.round(drawn[0] * 3) === Math.round(drawn[1] * 3) &&
              Math.abs(drawn[1] * 3 - Math.round(drawn[1] * 3)) < 0.01,
              `the canvas drawn ${drawn[0]} CSS px wide as computed, ${drawn[1]}`);
    // A tap on the picture starts a game.
    await tap(page, '#game');
    let state = await waitForState(page, (s) => s.frame >= 60, 'a tap to start a game');
    for (const [action, moved] of [['left', (x, from) => x < from], ['right', (x, from) => x > from]]) {
      const from = state.shipx;
      await page.touch(await middleOf(page, `[data-action=${action}]`), true);
      state = await waitForState(page, (s) => moved(s.shipx, from), `${action} to move the ship`);
      await page.touch(null, false);
    }
    // A thumb slid from right onto left steers left.
    await page.touch(await middleOf(page, '[data-action=right]'), true);
    state = await waitForState(page, (s) => s.shipx > state.shipx + 4, 'right to move the ship');
    await page.touch(await middleOf(page, '[data-action=left]'), 'move');
    state = await waitForState(page, (s) => s.shipx < state.shipx - 4, 'the thumb slid onto left to steer left');
    await page.touch(null, false);
    await page.touch(await middleOf(page, '[data-action=fire]'), true);
    await waitForState(page, (s) => s.ant_shots > 0, 'a shot');
    await page.touch(null, false);
    await tap(page, '[data-action=pause]');
    await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the pause');
    // Fullscreen takes the game with its controls, with a way back in sight;
    // upright, the controls rest at the foot of the screen.
    await tap(page, '#fullscreen');
    await page.waitFor(() => document.fullscreenElement?.id === 'stage', null, 'fullscreen');
    await page.sleep(200);
    writeFileSync(join(OUT, `phone-${width}x${height}-fullscreen.png`), await page.screenshot());
    const screen = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    for (const selector of ['#game', '[data-action=left]', '[data-action=right]', '[data-action=fire]',
                            '[data-action=pause]', '#leave-fullscreen']) {
      const box = await page.box(selector);
      assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= screen[0] && box.y + box.height <= screen[1],
                `${selector} in view in fullscreen at ${screen.join(' x ')}: ${JSON.stringify(box)}`);
      if (height > width && selector.startsWith('[data-action')) {
        assert.ok(box.y > screen[1] / 2, `${selector} in the lower half upright: ${JSON.stringify(box)}`);
      }
    }
    // The way back covers neither the picture nor a control.
    const leave = await page.box('#leave-fullscreen');
    for (const selector of ['#game', '[data-action=left]', '[data-action=right]', '[data-action=fire]',
                            '[data-action=pause]']) {
      const box = await page.box(selector);
      const apart = leave.x + leave.width <= box.x || box.x + box.width <= leave.x ||
                    leave.y + leave.height <= box.y || box.y + box.height <= leave.y;
      assert.ok(apart, `the way back clear of ${selector}: ${JSON.stringify([leave, box])}`);
    }
    await tap(page, '#leave-fullscreen');
    await page.waitFor(() => document.fullscreenElement === null, null, 'the end of fullscreen');

    // The letter buttons only at the initials (upright, the game played on
    // to its end, left alone): there fire with no letter picked opens the
    // picker at the last letter instead of typing a blank, up changes the
    // letter and fire types it.
    if (height > width) {
      const lettersShown = () => page.evaluate(() => ['up', 'down'].map((a) =>
        getComputedStyle(document.querySelector(`[data-action=${a}]`)).visibility === 'visible'));
      assert.deepEqual(await lettersShown(), [false, false], 'no letter buttons in play');
      await tap(page, '[data-action=pause]');
      const over = await waitForState(page, (s) => s.SHIPS === 0, 'the last ship to be lost');
      await page.waitFor(() => document.getElementById('stage').classList.contains('initials'), null,
                         'the initials entry');
      assert.deepEqual(await lettersShown(), [true, true], 'the letter buttons at the initials');
      const typed = async () => (await keysApplied(page)).filter((k) => k.down && k.ms > over.time_ms).map((k) => k.make);
      await tap(page, '[data-action=fire]');
      assert.equal(await page.text('#picker'), 'A');
      await tap(page, '[data-action=up]');
      assert.equal(await page.text('#picker'), 'B');
      await page.sleep(300);
      assert.deepEqual(await typed(), [], 'nothing typed, no blank');
      await tap(page, '[data-action=fire]');
      await page.waitFor(() => JSON.parse(Module.UTF8ToString(Module._kv_input_log()))
        .some((k) => k.make === 0x30 && k.down), null, 'B to be typed');
      assert.equal(await page.text('#picker'), '');
      await tap(page, '[data-action=fire]');
      assert.equal(await page.text('#picker'), 'B', 'the picker opens at the last letter used');
    }
    await context.close();
  }
});

// Whether the title's help for a touch player shows, and where.
const touchHelpShown = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById('touch-help')).visibility === 'visible');

// The help, the picture and each control in the screen's view, the help
// over neither.
async function assertHelpInView(page, where) {
  const screen = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  const help = await page.box('#touch-help');
  const inView = (b) => b && b.x >= 0 && b.y >= 0 && b.x + b.width <= screen[0] && b.y + b.height <= screen[1];
  assert.ok(inView(help), `the help in view ${where}: ${JSON.stringify(help)}`);
  for (const selector of ['#game', '[data-action=left]', '[data-action=right]', '[data-action=fire]',
                          '[data-action=pause]']) {
    const box = await page.box(selector);
    const apart = help.x + help.width <= box.x || box.x + box.width <= help.x ||
                  help.y + help.height <= box.y || box.y + box.height <= help.y;
    assert.ok(inView(box) && apart, `${selector} in view ${where}, clear of the help: ${JSON.stringify([box, help])}`);
  }
}

test('the title tells a touch player how to start and what the buttons do, only at the title and not in a demo',
     async (t) => {
  // A keyboard screen keeps its key help, and shows none of this.
  const desk = await engine.newContext();
  const deskPage = await openGame(desk);
  await deskPage.waitFor(() => document.getElementById('stage').classList.contains('title'), null, 'the title');
  assert.equal(await deskPage.box('#touch-help'), null, 'no touch help on a keyboard screen');
  assert.ok(await deskPage.box('aside'), 'the key help beside the picture');
  await desk.close();
  if (engine.cannot.touch) {
    t.diagnostic(`the touch screen not tried: ${engine.cannot.touch}`);
    return;
  }

  for (const [width, height] of [[390, 844], [844, 390]]) {
    const context = await engine.newContext({ width, height, dpr: 3 });
    const page = await openGame(context);
    await page.waitFor(() => document.getElementById('stage').classList.contains('title'), null, 'the title');
    assert.equal(await page.text('#touch-help'), 'FIRE starts a game. \u25c0 \u25b6 steer,\n    FIRE fires, \u275a\u275a pauses.');
    assert.ok(await touchHelpShown(page), `the help at the title at ${width} x ${height}`);
    await assertHelpInView(page, `at ${width} x ${height}`);
    // The picture with the help beside it is the game's own.
    const name = `touch-help-${width}x${height}`;
    const title = await freeze(page, name);
    await assertSameAsHeadless(page, title, name, undefined, null);
    // And on the whole screen.
    await tap(page, '#fullscreen');
    await page.waitFor(() => document.fullscreenElement?.id === 'stage', null, 'fullscreen');
    await page.sleep(200);
    writeFileSync(join(OUT, `${name}-fullscreen.png`), await page.screenshot());
    assert.ok(await touchHelpShown(page), 'the help at the title in fullscreen');
    await assertHelpInView(page, `in fullscreen at ${width} x ${height}`);
    await tap(page, '#leave-fullscreen');
    await page.waitFor(() => document.fullscreenElement === null, null, 'the end of fullscreen');
    await page.sleep(200);

    // FIRE starts a game: the help is gone, and nothing else moved. Esc
    // ends the game; the next title shows the help again.
    const places = async () => Promise.all(['#game', '#touch-left', '#touch-right'].map((s) => page.box(s)));
    const atTitle = await places();
    await tap(page, '[data-action=fire]');
    await waitForState(page, (s) => s.frame >= 60, 'FIRE to start a game');
    assert.equal(await touchHelpShown(page), false, 'no help in play');
    assert.deepEqual(await places(), atTitle, 'the picture and the controls where they were');
    writeFileSync(join(OUT, `${name}-play.png`), await page.screenshot());
    await page.press('Escape');
    await page.waitFor(() => document.getElementById('stage').classList.contains('title'), null, 'the next title');
    assert.ok(await touchHelpShown(page), 'the help at the next title');
    await context.close();
  }

  // A demo's title shows none: there the buttons play nothing.
  const script = join(OUT, 'touch-help-demo.txt');
  writeFileSync(script, ['t6000 press SPACE', 't8000 press ESC', 't16000 press ESC'].join('\n') + '\n');
  const demo = join(OUT, 'touch-help.dem');
  execFileSync(BINARY, ['--headless', '--seed=7', `--script=${script}`, '--max-ms=30000', `--record=${demo}`, '33'],
               { cwd: OUT, timeout: WAIT_MS });
  const context = await engine.newContext({ width: 390, height: 844, dpr: 3 });
  const page = await openGame(context);
  await page.chooseFile('#demo-file', 'touch-help.dem', readFileSync(demo, 'utf8'));
  await page.waitFor(() => /Playing touch-help\.dem/.test(document.getElementById('status').textContent),
                     null, 'the demo to play');
  await waitForState(page, (s) => s.time_ms >= 1000, 'the demo\'s title');
  assert.equal((await gameState(page)).frame, 0, 'the demo still at its title');
  assert.equal(await touchHelpShown(page), false, 'no help at a demo\'s title');
  await context.close();
});

test('the picture fits each screen whole, at the largest sharp size, as headless', async (t) => {
  const context = await engine.newContext();
  const page = await openGame(context);
  // The viewport, the picture's size in it, and whether the key help is
  // beside it (else under it).
  const screens = [
    [1366, 768, [960, 720], true],      // a laptop: three times
    [1280, 720, [960, 684], true],      // 720p: three times across, the height there is
    [1920, 1080, [1280, 960], true],    // 1080p: four times
    [390, 844, [372, 279], false],      // a phone upright
    [844, 390, [472, 354], true],       // a phone on its side
  ];
  for (const [width, height, size, beside] of screens) {
    if (engine.cannot.narrow && width < 400) {
      t.diagnostic(`${width} x ${height} not tried: ${engine.cannot.narrow}`);
      continue;
    }
    await page.setViewport(width, height);
    const name = `page-${width}x${height}`;
    const title = await freeze(page, name + '-title');
    const box = await page.box('#game');
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height,
              `the whole picture in view at ${width} x ${height}: ${JSON.stringify(box)}`);
    const help = await page.box('aside');
    assert.equal(help.x >= box.x + box.width, beside, `the key help ${beside ? 'beside' : 'under'} the picture`);
    // A page that scrolls to its help may lose the width of a scrollbar
    // that takes room (firefox's): its picture is at most that much
    // narrower, still 4:3.
    if (!beside) {
      assert.ok(box.width <= size[0] && box.width >= size[0] - 20 && Math.abs(box.height - box.width * 3 / 4) < 1,
                `the picture beside a scrollbar: ${JSON.stringify(box)}`);
    }
    await assertSameAsHeadless(page, title, name, undefined, beside ? size : null);
  }

  // F11 gives the game the screen, Alt+Enter gives it back; the game sees
  // neither F11 nor Enter. At 1080p the screen's picture is as headless.
  for (const [width, height] of [[1920, 1080], [1366, 768]]) {
    await page.setViewport(width, height);
    await page.press('F11');
    await page.waitFor(() => document.fullscreenElement?.id === 'screen', null, 'fullscreen');
    await page.sleep(200);
    const full = await page.box('#game');
    const screenSize = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    assert.ok(full.x >= 0 && full.y >= 0 && full.x + full.width <= screenSize[0] && full.y + full.height <= screenSize[1],
              `the whole picture on the screen: ${JSON.stringify(full)} in ${screenSize}`);
    if (width === 1920) {
      // A whole number of pixels a column: five on a 1080p screen.
      assert.equal(full.width % 320, 0, `whole columns in fullscreen: ${JSON.stringify(full)} in ${screenSize}`);
      const shown = await freeze(page, 'page-fullscreen-1920x1080');
      await assertSameAsHeadless(page, shown, 'page-fullscreen-1920x1080', undefined, null);
    } else {
      writeFileSync(join(OUT, 'page-fullscreen.png'), await page.screenshot());
    }
    await page.press(engine.cannot.altEnter ? 'F11' : 'Alt+Enter');
    await page.waitFor(() => document.fullscreenElement === null, null, 'the end of fullscreen');
  }
  if (engine.cannot.altEnter) t.diagnostic(`fullscreen left with F11: ${engine.cannot.altEnter}`);
  assert.ok(!(await keysApplied(page)).some((k) => k.make === 0x57 || k.make === 0x1C), 'the game saw neither');

  // The notice after Esc stands over the picture, in view.
  await page.press('Escape');
  await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));
  const notice = await page.box('#notice');
  assert.ok(notice.y >= 0 && notice.y + notice.height <= 768, `the notice in view: ${JSON.stringify(notice)}`);
  await context.close();
});

test('the speed, start level and code from the address, or from the settings kept in the browser', async () => {
  const context = await engine.newContext();
  let page = await openGame(context, `${served.baseUrl}?seed=${SEED}&mhz=45&level=5&code=K%23`);
  let state = await waitForState(page, (s) => s.MHz > 0, 'the game to start');
  assert.deepEqual([state.MHz, state.STARTLEVEL, state.STARTSHOTS], [45, 5, 7]);

  // Out-of-range options are named and the game's own are used.
  page = await openGame(context, `${served.baseUrl}?seed=${SEED}&mhz=12&level=40`);
  state = await waitForState(page, (s) => s.MHz > 0, 'the game to start');
  assert.equal(state.MHz, 33);
  assert.match(await page.text('#status'), /speed 12 .*level 40/);

  // The settings panel: what the command line would refuse is named there
  // too, and nothing is kept; the picture stays in view under it.
  const keysBefore = (await keysApplied(page)).length;
  await page.click('#settings-button');
  assert.match(await page.text('#settings-wrong'), /speed 12 .*level 40/);
  const url = await page.url();
  for (const [field, value, named] of [['mhz', '32768', /the speed 32768 \(a whole number of MHz, 20 to 32767\)/],
                                       ['code', 'K#\u00e9', /the code/]]) {
    await page.fill('#settings [name=mhz]', '33');
    await page.fill(`#settings [name=${field}]`, value);
    await page.click('#settings button[type=submit]');
    await page.waitFor((text) => new RegExp(text).test(document.getElementById('settings-wrong').textContent),
                       named.source, `${value} to be named`);
    assert.equal(await page.url(), url, 'the page stays');
    await page.fill('#settings [name=code]', '');
  }
  const picture = await page.box('#game');
  const panel = await page.box('#settings');
  assert.ok(picture.y >= panel.y + panel.height - 1 && picture.y + picture.height <= 768,
            `the picture in view under the settings: ${JSON.stringify(picture)}`);
  await page.fill('#settings [name=mhz]', '50');
  await page.fill('#settings [name=level]', '3');
  await page.typeInto('#settings [name=code]', 'K#7');
  assert.equal((await keysApplied(page)).length, keysBefore, 'the typing never reached the game');
  await page.click('#settings button[type=submit]');
  await page.waitFor(() => !location.search.includes('mhz'), null, 'the page to load anew');
  await waitForPicture(page);
  state = await waitForState(page, (s) => s.MHz > 0, 'the game to start again');
  assert.deepEqual([state.MHz, state.STARTLEVEL, state.STARTSHOTS], [50, 3, 7]);
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('kveltrim.options'))),
                   { mhz: '50', level: '3', code: 'K#7' });
  await context.close();
});

test('a demo recorded in the page replays natively, and a native demo replays in the page, or says where it drifts', async () => {
  const context = await engine.newContext();
  let page = await openGame(context);
  // A short game: steered, ended with Esc, then Esc at the title ends the run.
  assert.equal(await page.evaluate(() => document.getElementById('demo-save').hidden), true, 'nothing to save yet');
  await page.press('Space');
  await waitForState(page, (s) => s.frame >= 60, 'play to begin');
  await page.keyDown('Comma');
  await waitForState(page, (s) => s.frame >= 120, 'steering');
  await page.keyUp('Comma');
  const ended = (await gameState(page)).time_ms;
  await page.press('Escape');
  // GAME OVER stands some 4.5 s.
  await waitForState(page, (s) => s.time_ms >= ended + 7000, 'the title');
  // Saved once the game is over, with the run going on, and once the run
  // has ended: each replays natively in sync to its end, the first with
  // the run ended from outside where the page saved it.
  const saved = {};
  for (const [name, end] of [['game-over', () => Promise.resolve()],
                             ['run', async () => {
                               await page.press('Escape');
                               await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));
                             }]]) {
    await end();
    const download = await savedDemo(page);
    assert.match(download.name, /^kveltrim-\d{8}-\d{6}\.dem$/);
    const recorded = join(OUT, `page-${name}.dem`);
    writeFileSync(recorded, download.text);
    saved[name] = download.text;
    const replay = execFileSync(BINARY, ['--headless', `--play=${recorded}`], { cwd: OUT, timeout: WAIT_MS });
    assert.match(replay.toString(), /in sync to the end/, name);
  }
  assert.match(saved['game-over'], /^quit \d+$/m, 'the game over is saved as a run ended there');
  assert.doesNotMatch(saved.run, /^quit /m, 'the whole run ended at the title');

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
    await page.chooseFile('#demo-file', file.split('/').pop(), readFileSync(file, 'utf8'));
    await page.waitFor((text) => new RegExp(text).test(document.getElementById('notice').textContent),
                               said.source);
  }
  // A demo playing says so; Esc or the button stops it and the page plays
  // live.
  for (const stop of [() => page.press('Escape'), () => page.click('#demo-stop')]) {
    await page.chooseFile('#demo-file', 'native.dem', readFileSync(native, 'utf8'));
    await page.waitFor(() => /Playing native\.dem: Esc or Stop demo/.test(document.getElementById('status').textContent),
                       null, 'the demo to say it plays');
    assert.equal(await page.evaluate(() => document.getElementById('demo-stop').hidden), false);
    await page.evaluate(() => { window.notReloaded = true; });
    await stop();
    await page.waitFor(() => !window.notReloaded && window.Module?.kvFirstPictureMs !== undefined, null, 'a live page');
    assert.equal(await page.evaluate(() => document.getElementById('demo-stop').hidden), true);
    assert.doesNotMatch(await page.text('#status'), /Playing/);
  }
  await context.close();
});

test('a save reaches local storage and a kept table survives a reload', async () => {
  const context = await engine.newContext();
  const page = await openGame(context);
  assert.equal(await storedTable(page), null, 'a new browser keeps no table');

  // Esc at the title quits, which writes HI.TBL; the page keeps its bytes.
  await page.press('Escape');
  await page.waitFor((key) => localStorage.getItem(key) !== null, STORAGE_KEY);
  assert.deepEqual(await storedTable(page), defaultTable());
  await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));

  // A table of our own, put in storage before the page loads: the game
  // reads it and shows it on its high-score page.
  const table = withFirst(defaultTable(), 'WEB', 123456);
  table.write('D U', 63, 'latin1');
  table.writeInt32LE(-5, 66);
  await keepInStorage(page, table);
  await page.reload();
  await waitForPicture(page);
  const onPage = await waitForState(page, (s) => s.page === 2, 'the high-score page');
  assert.deepEqual(onPage.HSLIST[0], { init: 'WEB', sc: 123456 });
  assert.deepEqual(onPage.HSLIST[9], { init: 'D U', sc: -5 });
  const scores = await freeze(page, 'highscores');
  await assertSameAsHeadless(page, scores, 'highscores', table);

  await page.press('Escape');
  await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));
  assert.deepEqual(await storedTable(page), table);
  await context.close();
});

test('a refused storage is reported on the page and the table stays in the game', async () => {
  const context = await engine.newContext();
  // A table of five records (the game completes it from its default table,
  // so it writes a new one) in a browser that refuses to keep a new one.
  const table = withFirst(defaultTable().subarray(0, 35), 'OWN', 54321);
  const page = await openGameWithTable(context, table);
  await refuseStorage(page);
  assert.deepEqual((await gameState(page)).HSLIST[0], { init: 'OWN', sc: 54321 });
  await page.press('Escape');
  await page.waitFor(() => document.getElementById('status').textContent.includes('QuotaExceededError'));
  await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));
  // On a phone held upright the whole message stays in view above the
  // picture, wrapped on a line of its own; on a laptop it is in view
  // beside the bar's buttons (a long one cut short there).
  for (const [width, height, whole] of [[390, 844, true], [1366, 768, false]]) {
    if (engine.cannot.narrow && width < 400) continue;
    await page.setViewport(width, height);
    await page.waitFor((w) => document.documentElement.clientWidth === w, width, `${width} px wide`);
    // Two refreshes on, the page has had its resize and laid itself out.
    await twoRefreshes(page);
    const status = await page.box('#status');
    const game = await page.box('#game');
    const cut = await page.evaluate(() => {
      const s = document.getElementById('status');
      return s.scrollWidth > s.clientWidth || s.scrollHeight > s.clientHeight;
    });
    assert.ok(!(whole && cut) && status.x >= 0 && status.y >= 0 && status.x + status.width <= width &&
              status.y + status.height <= game.y && game.y + game.height <= height,
              `the message ${whole ? 'whole and ' : ''}in view at ${width} x ${height}: ${JSON.stringify([status, game])}`);
  }
  // The next run goes on with the table the game wrote in the page's files.
  await page.press('Enter');
  await page.waitFor(() => document.getElementById('notice').textContent === '');
  const next = await waitForState(page, (s) => Array.isArray(s.HSLIST), 'the next run');
  assert.deepEqual(next.HSLIST[0], { init: 'OWN', sc: 54321 });
  assert.equal(next.HSLIST.length, 10);
  assert.deepEqual(next.HSLIST[5], { init: 'ZOK', sc: 10000 });
  await context.close();
});

test('READY after a lost ship and the initials after a high score are in the page\'s own pictures, and the score survives a reload', async () => {
  const context = await engine.newContext();
  // A table whose last record any game beats, kept before the page loads.
  const table = Buffer.from(defaultTable());
  table.writeInt32LE(-5, 66);
  const page = await openGameWithTable(context, table);
  await page.press('Space');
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
  await page.waitFor((key) => atob(localStorage.getItem(key)).slice(63, 66) === 'ABC', STORAGE_KEY);
  await page.reload();
  await waitForPicture(page);
  assert.deepEqual((await gameState(page)).HSLIST[9], { init: 'ABC', sc: 0 });
  await context.close();
});

test('two tabs entering scores: the second merges the first tab\'s table, and a tab closed during its initials keeps its entry', async (t) => {
  const context = await engine.newContext();
  // A table whose last records any game beats, kept before the pages load.
  const table = Buffer.from(defaultTable());
  table.writeInt32LE(-5, 59);
  table.writeInt32LE(-5, 66);
  // ?nopause: each tab plays on while the other has the focus.
  const url = `${served.baseUrl}?seed=${SEED}&nopause`;
  const tabs = [await openGameWithTable(context, table, url), await openGame(context, url)];
  // Both play at once, left alone, to their initials.
  await Promise.all(tabs.map(async (tab) => {
    await tab.press('Space');
    const over = await waitForState(tab, (s) => s.SHIPS === 0, 'the last ship to be lost');
    await waitForState(tab, (s) => s.time_ms >= over.time_ms + 8000, 'the initials entry');
  }));
  // The first enters AAA; the second types B and is closed.
  for (const letter of 'AAA') await tapOnFreePort(tabs[0], letter);
  await tabs[0].waitFor((key) => atob(localStorage.getItem(key)).includes('AAA'), STORAGE_KEY);
  await tapOnFreePort(tabs[1], 'B');
  const typed = (await keysApplied(tabs[1])).at(-1).ms;
  await waitForState(tabs[1], (s) => s.time_ms >= typed + 50, 'B to be taken');
  if (engine.cannot.closeKeeps) {
    t.diagnostic(`the tab closed during its initials not tried: ${engine.cannot.closeKeeps}`);
    await context.close();
    return;
  }
  await tabs[1].close();
  await tabs[0].waitFor((key) => atob(localStorage.getItem(key)).includes('B  '), STORAGE_KEY);
  const kept = (await storedTable(tabs[0])).toString('latin1');
  assert.ok(kept.includes('AAA') && kept.includes('B  '), `both entries in the stored table: ${kept.slice(49)}`);
  await context.close();
});

test('a tab at the title shows what another tab stored on its next table page, and its demo replays natively in sync', async () => {
  const context = await engine.newContext();
  const url = `${served.baseUrl}?seed=${SEED}&nopause`;
  const page = await openGame(context, url);
  // Another tab keeps a table with a new best entry, as its save does.
  await anotherTabKeeps(context, url, withFirst(defaultTable(), 'TAB', 99999));
  const shown = await waitForState(page, (s) => s.page === 2 && s.HSLIST[0].init === 'TAB', 'the next table page');
  assert.deepEqual(shown.HSLIST.slice(0, 2), [{ init: 'TAB', sc: 99999 }, { init: 'ZOK', sc: 18000 }]);

  // The run's demo holds the table it took there, and replays natively in
  // sync with a table of its own.
  await page.press('Escape');
  await page.waitFor(() => document.getElementById('notice').textContent.includes('play again'));
  const { text } = await savedDemo(page);
  assert.equal(text.match(/^t \d+ \d+ [0-9a-f]{140}$/gm)?.length, 1, 'one table taken');
  const recorded = join(OUT, 'page-other-tab.dem');
  writeFileSync(recorded, text);
  const replay = execFileSync(BINARY, ['--headless', `--play=${recorded}`], { cwd: OUT, timeout: WAIT_MS });
  assert.match(replay.toString(), /in sync to the end/);
  await context.close();
});

test('an entry the browser refused to keep is merged into the table another tab stores next, and kept with it', async () => {
  const context = await engine.newContext();
  // A table whose last record any game beats, kept before the page loads.
  const table = Buffer.from(defaultTable());
  table.writeInt32LE(-5, 66);
  const url = `${served.baseUrl}?seed=${SEED}&nopause`;
  const page = await openGameWithTable(context, table, url);
  await refuseStorage(page);
  await page.press('Space');
  const over = await waitForState(page, (s) => s.SHIPS === 0, 'the last ship to be lost');
  await waitForState(page, (s) => s.time_ms >= over.time_ms + 8000, 'the initials entry');
  for (const letter of 'OWN') await tapOnFreePort(page, letter);
  await page.waitFor(() => document.getElementById('status').textContent.includes('QuotaExceededError'));
  await allowStorage(page);

  // Another tab stores a table of its own: the first keeps its entry in it.
  await anotherTabKeeps(context, url, withFirst(table, 'TAB', 99999));
  await page.waitFor((key) => atob(localStorage.getItem(key)).includes('OWN'), STORAGE_KEY, 'the entry kept');
  const kept = (await storedTable(page)).toString('latin1');
  assert.ok(kept.startsWith('TAB') && kept.includes('OWN'), `both entries in the stored table: ${kept}`);
  const shown = await waitForState(page, (s) => s.page === 2 && s.HSLIST[0].init === 'TAB', 'the next table page');
  assert.ok(shown.HSLIST.some((e) => e.init === 'OWN'), JSON.stringify(shown.HSLIST));
  await context.close();
});
