// The browsers the web tests drive, behind one small interface, so that a
// case is written once and runs in each engine (KV_ENGINE names it,
// chromium unless told):
//   chromium  Debian's chromium, headless, through playwright-core
//   firefox   Debian's firefox-esr, headless, through puppeteer-core (WebDriver BiDi)
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (WebDriver), under Xvfb
// The npm packages live in the build tree (KV_NODE_DIR), installed there from
// tests/web/package.json.
//
//   const engine = await launchEngine(name);
//   const context = await engine.newContext();      // storage of its own
//   const page = await context.newPage({ width, height });
//   await page.goto(url); await page.press('Space'); await page.evaluate(fn, arg);
//
// What an engine cannot do is in engine.cannot, one line each, for the
// cases to skip and say so: touch (a phone's touch screen and its device
// pixels), narrow (a page narrower than 400 px), altEnter (Alt+Enter in
// fullscreen), closeKeeps (a window closed by the driver running its
// page's pagehide).

import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { delimiter, join, resolve } from 'node:path';

const NODE_DIR = resolve(process.env.KV_NODE_DIR ?? 'build-web/webtest');
const nodeRequire = createRequire(join(NODE_DIR, 'package.json'));
// Real events in a real browser: generous, never a measure of speed.
export const WAIT_MS = 60_000;
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function findProgram(names, variable) {
  if (variable && process.env[variable]) return process.env[variable];
  const dirs = [...(process.env.PATH ?? '').split(delimiter), '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1',
                '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1'];
  for (const dir of dirs) {
    for (const name of names) {
      try {
        execFileSync('test', ['-x', join(dir, name)]);
        return join(dir, name);
      } catch { /* not here */ }
    }
  }
  throw new Error(`${names[0]} not found on PATH${variable ? ` (or set ${variable})` : ''}`);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// What every engine's page offers on top of its own few commands, through
// scripts in the page.
function withCommon(page) {
  return Object.assign(page, {
    sleep,
    async waitFor(check, arg, what = 'the page', timeout = WAIT_MS) {
      const deadline = Date.now() + timeout;
      let failed = '';
      for (;;) {
        // A script that meets the page between two loads is run again.
        try {
          const value = await page.evaluate(check, arg);
          if (value) return value;
        } catch (error) {
          failed = ` (last: ${error.message})`;
        }
        if (Date.now() > deadline) throw new Error('timed out waiting for ' + what + failed);
        await sleep(50);
      }
    },
    box(selector) {
      return page.evaluate((s) => {
        const element = document.querySelector(s);
        if (!element || !element.getClientRects().length) return null;
        const r = element.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      }, selector);
    },
    text(selector) {
      return page.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector);
    },
    // A form's field given a value as a script would (its typing is
    // typeInto's).
    fill(selector, value) {
      return page.evaluate(([s, v]) => {
        const field = document.querySelector(s);
        field.value = v;
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new Event('change', { bubbles: true }));
      }, [selector, value]);
    },
    url() {
      return page.evaluate(() => location.href);
    },
    // A file given to a file input, as choosing it does.
    chooseFile(selector, name, text) {
      return page.evaluate(([s, n, t]) => {
        const files = new DataTransfer();
        files.items.add(new File([t], n, { type: 'text/plain' }));
        const input = document.querySelector(s);
        input.files = files.files;
        input.dispatchEvent(new Event('change', { bubbles: true }));
      }, [selector, name, text]);
    },
  });
}

// Modifier+Key, as each driver presses it.
function splitCombo(key) {
  const parts = key.split('+');
  return { modifiers: parts.slice(0, -1), key: parts[parts.length - 1] };
}

// ---- chromium, through playwright-core (the DevTools protocol)

async function launchChromium() {
  const { chromium } = nodeRequire('playwright-core');
  const browser = await chromium.launch({
    executablePath: findProgram(['chromium', 'chromium-browser'], 'KV_CHROMIUM'),
    headless: true,
    // A fresh profile is made for the run; the sandbox is left out only
    // for root, which it refuses.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  function wrap(page, context) {
    let touchSession = null;
    return withCommon({
      raw: page,
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      keyDown: (key) => page.keyboard.down(key),
      keyUp: (key) => page.keyboard.up(key),
      press: (key) => page.keyboard.press(key),
      typeInto: (selector, text) => page.locator(selector).pressSequentially(text),
      click: (selector) => page.locator(selector).click(),
      setViewport: (width, height) => page.setViewportSize({ width, height }),
      screenshot: async () => Buffer.from(await page.screenshot()),
      // A finger down on a point of the page (true), moved to another
      // ('move'), or lifted (false).
      async touch(point, phase) {
        touchSession ??= await context.newCDPSession(page);
        const type = phase === 'move' ? 'touchMove' : phase ? 'touchStart' : 'touchEnd';
        await touchSession.send('Input.dispatchTouchEvent', {
          type, touchPoints: phase ? [{ x: point.x, y: point.y }] : [],
        });
      },
      close: () => page.close(),
    });
  }
  return {
    name: 'chromium', browser, cannot: {},
    async newContext(phone) {
      const context = await browser.newContext(phone ? {
        hasTouch: true, isMobile: true, viewport: { width: phone.width, height: phone.height },
        deviceScaleFactor: phone.dpr ?? 1,
      } : {});
      return {
        async newPage({ width, height } = phone ?? { width: 1366, height: 768 }) {
          const page = await context.newPage();
          if (!phone) await page.setViewportSize({ width, height });
          return wrap(page, context);
        },
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- firefox-esr, through puppeteer-core (WebDriver BiDi)

// Key names as BiDi takes them: a character, or the names it knows.
const BIDI_KEYS = { Space: ' ', Comma: ',', Period: '.' };

async function launchFirefox() {
  const puppeteer = nodeRequire('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: findProgram(['firefox-esr', 'firefox'], 'KV_FIREFOX'),
    headless: true,
    extraPrefsFirefox: {
      // Fullscreen at once, with no animation to wait out.
      'full-screen-api.transition-duration.enter': '0 0',
      'full-screen-api.transition-duration.leave': '0 0',
      'full-screen-api.warning.timeout': 0,
      // A tab behind another keeps its timers' pace, as chromium's do here.
      'dom.min_background_timeout_value': 4,
      'dom.timeout.enable_budget_timer_throttling': false,
    },
  });
  const bidiKey = (key) => BIDI_KEYS[key] ?? key;
  function wrap(page) {
    return withCommon({
      raw: page,
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      async keyDown(key) {
        for (const part of key.split('+')) await page.keyboard.down(bidiKey(part));
      },
      async keyUp(key) {
        for (const part of key.split('+').reverse()) await page.keyboard.up(bidiKey(part));
      },
      async press(key) {
        const { modifiers, key: last } = splitCombo(key);
        for (const m of modifiers) await page.keyboard.down(m);
        await page.keyboard.press(bidiKey(last));
        for (const m of modifiers.reverse()) await page.keyboard.up(m);
      },
      typeInto: (selector, text) => page.type(selector, text),
      click: (selector) => page.click(selector),
      setViewport: (width, height) => page.setViewport({ width, height }),
      screenshot: async () => Buffer.from(await page.screenshot()),
      // Closed as a player closes it, its page's leaving handlers run.
      close: () => page.close({ runBeforeUnload: true }),
    });
  }
  return {
    name: 'firefox', browser,
    cannot: { touch: 'Firefox through WebDriver BiDi emulates no touch screen nor a phone\'s device pixels',
              altEnter: 'Alt+Enter through WebDriver BiDi never reaches a fullscreen page in headless Firefox',
              closeKeeps: 'a window closed through WebDriver BiDi does not always run its page\'s pagehide in firefox' },
    async newContext() {
      const context = await browser.createBrowserContext();
      return {
        // Each page in a window of its own, so that none is a tab kept
        // behind another, which Firefox would hide and slow down.
        async newPage({ width, height } = { width: 1366, height: 768 }) {
          const page = await context.newPage({ type: 'window' });
          await page.setViewport({ width, height });
          return wrap(page);
        },
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK's MiniBrowser, through WebKitWebDriver (WebDriver)

const WEBDRIVER_KEYS = {
  Space: '\uE00D', Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', F11: '\uE03B', Comma: ',', Period: '.',
};

// An X server of our own on a free display, for the engines that need one.
async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2600x1600x24', '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    server.stdio[3].on('data', (text) => done(':' + String(text).trim()));
    server.on('exit', () => fail(new Error('Xvfb ended before giving a display')));
  });
  return { server, display };
}

// A free port of 127.0.0.1, for a driver that must be told one.
async function freePort() {
  const { createServer } = await import('node:net');
  return new Promise((done) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

async function launchWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn(findProgram(['WebKitWebDriver'], 'KV_WEBKITDRIVER'), [`--port=${port}`, '--replace-on-new-session'],
                       { env: { ...process.env, DISPLAY: xvfb.display }, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  async function command(method, path, body) {
    for (let tries = 0; ; ++tries) {
      let response;
      try {
        response = await fetch(base + path, { method, headers: { 'content-type': 'application/json' },
                                              body: body === undefined ? undefined : JSON.stringify(body) });
      } catch (error) {
        // The driver is still starting.
        if (tries < 100) { await sleep(50); continue; }
        throw error;
      }
      const answer = await response.json();
      if (answer.value?.error) throw new Error(`WebDriver ${path}: ${answer.value.error}: ${answer.value.message}`);
      return answer.value;
    }
  }
  const browserBinary = findProgram(['MiniBrowser'], 'KV_MINIBROWSER');

  async function newSession() {
    const session = await command('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: browserBinary, args: ['--automation'] },
    } } });
    const at = `/session/${session.sessionId}`;
    await command('POST', at + '/timeouts', { script: WAIT_MS * 2, pageLoad: WAIT_MS });
    let current = await command('GET', at + '/window');
    const firstWindow = current;
    let pages = 0;
    // WebDriver speaks to one window at a time: each command, whatever page
    // it is for, waits for the last one, then switches to its window.
    let queue = Promise.resolve();
    const run = (handle, method, path, body) => {
      const done = queue.then(async () => {
        if (handle !== current) {
          await command('POST', at + '/window', { handle });
          current = handle;
        }
        return command(method, at + path, body);
      });
      queue = done.catch(() => {});
      return done;
    };

    function wrap(handle) {
      const call = (method, path, body) => run(handle, method, path, body);
      // The element's reference, under the one key WebDriver gives it.
      const find = async (selector) => Object.values(await call('POST', '/element', { using: 'css selector', value: selector }))[0];
      const keys = (list) => call('POST', '/actions', { actions: [{ type: 'key', id: 'keys', actions: list }] });
      const value = (key) => WEBDRIVER_KEYS[key] ?? key;
      const page = withCommon({
        goto: (url) => call('POST', '/url', { url }),
        reload: () => call('POST', '/refresh', {}),
        async evaluate(fn, arg) {
          const answer = await call('POST', '/execute/async', {
            script: `const done = arguments[arguments.length - 1];
                     Promise.resolve().then(() => (${fn})(arguments[0]))
                       .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`,
            args: [arg ?? null],
          });
          if (answer.error) throw new Error('in the page: ' + answer.error);
          return answer.value;
        },
        keyDown: (key) => keys(key.split('+').map((k) => ({ type: 'keyDown', value: value(k) }))),
        keyUp: (key) => keys(key.split('+').reverse().map((k) => ({ type: 'keyUp', value: value(k) }))),
        press(key) {
          const parts = key.split('+').map(value);
          return keys([...parts.map((v) => ({ type: 'keyDown', value: v })),
                       ...parts.reverse().map((v) => ({ type: 'keyUp', value: v }))]);
        },
        async typeInto(selector, text) {
          await call('POST', `/element/${await find(selector)}/value`, { text });
        },
        async click(selector) {
          await call('POST', `/element/${await find(selector)}/click`, {});
        },
        // The window sized so that its page has width x height.
        async setViewport(width, height) {
          let outer = { width, height };
          for (let tries = 0; tries < 3; ++tries) {
            await call('POST', '/window/rect', outer);
            await sleep(100);
            const inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
            if (inner[0] === width && inner[1] === height) return;
            outer = { width: outer.width + width - inner[0], height: outer.height + height - inner[1] };
          }
          const inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
          throw new Error(`MiniBrowser's page is ${inner.join(' x ')}, not ${width} x ${height}`);
        },
        screenshot: async () => Buffer.from(await call('GET', '/screenshot'), 'base64'),
        close: () => call('DELETE', '/window'),
      });
      return page;
    }
    return {
      async newPage({ width, height } = { width: 1366, height: 768 }) {
        const handle = pages++ === 0 ? firstWindow
          : (await run(current, 'POST', '/window/new', { type: 'window' })).handle;
        const page = wrap(handle);
        await page.setViewport(width, height);
        return page;
      },
      close: () => command('DELETE', at),
    };
  }

  return {
    name: 'webkit',
    cannot: { touch: 'WebKitGTK through WebDriver emulates no touch screen nor a phone\'s device pixels',
              narrow: 'MiniBrowser\'s window is no narrower than its toolbar, 447 px' },
    newContext: () => newSession(),
    async close() {
      driver.kill();
      xvfb.server.kill();
    },
  };
}

export async function launchEngine(name = process.env.KV_ENGINE ?? 'chromium') {
  const launch = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[name];
  if (!launch) throw new Error(`no engine ${name}: one of ${ENGINES.join(', ')}`);
  return launch();
}
