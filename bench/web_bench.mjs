// The browser build's figures in Debian's chromium, headless: the size of
// what a visitor downloads (as served and gzipped), the time from page load
// to the title's first picture, and the CPU the browser's processes use over
// 30 s of play. After scripts/web-test.sh (which builds the page and
// installs playwright-core into build-web/webtest):
//
//   node bench/web_bench.mjs

import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { SITE, gameState, openGame, openSite, waitForPicture, waitForState } from '../tests/web/site.mjs';

const LOADS = 5;
const PLAY_MS = 30_000;

function buildSize() {
  let plain = 0;
  let gzipped = 0;
  // The build names them by their contents: kveltrim.<hash>.wasm.
  for (const name of readdirSync(SITE).filter((file) => /^kveltrim\.[0-9a-f]+\.(wasm|js|data)$/.test(file))) {
    const bytes = readFileSync(join(SITE, name));
    const packed = gzipSync(bytes, { level: 9 }).length;
    console.log(`${name}: ${bytes.length} bytes, ${packed} gzipped`);
    plain += bytes.length;
    gzipped += packed;
  }
  console.log(`build: ${plain} bytes, ${gzipped} gzipped`);
}

// User and system time, in clock ticks (100 a second on Linux), of a process
// and every process below it (chromium's renderer and helpers).
function treeTicks(pid) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch { continue; /* ended meanwhile */ }
    // After the command's closing parenthesis: state, ppid, ..., utime (14), stime (15).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    total += ticks.get(p) ?? 0;
    todo.push(...(children.get(p) ?? []));
  }
  return total;
}

// The browser this program started: its child whose command is chromium's.
function browserPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === process.pid && /chrom/.test(stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))))
        return Number(name);
    } catch { /* ended meanwhile */ }
  }
  throw new Error('no chromium below this process');
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The display's refreshes a second, counted by animation frames of our own
// over two seconds (before the CPU is measured, which they would add to).
async function refreshRate(page) {
  return page.evaluate(() => new Promise((done) => {
    let count = 0;
    let first;
    function counted(t) {
      if (first === undefined) first = t;
      if (t - first >= 2000) return done(count * 1000 / (t - first));
      ++count;
      requestAnimationFrame(counted);
    }
    requestAnimationFrame(counted);
  }));
}

// 30 s of the game as it stands: frames of its clock, pictures shown against
// the display's refreshes, and the CPU of every browser process.
async function measure(page, pid, what) {
  const fromTicks = treeTicks(pid);
  const fromMs = performance.now();
  const from = await gameState(page);
  const shown = () => page.evaluate(() => [Module.kvPictures ?? 0, ...(Module.kvPictureGaps ?? [0, 0, 0, 0])]);
  const fromShown = await shown();
  await page.waitForTimeout(PLAY_MS);
  const spentMs = performance.now() - fromMs;
  const cpuMs = (treeTicks(pid) - fromTicks) * 10;
  const to = await gameState(page);
  const toShown = await shown();
  const [pictures, , oneRefresh, twoRefreshes, longer] = toShown.map((n, i) => n - fromShown[i]);
  const restarts = await page.evaluate(() => Module._kv_schedule_restarts());
  const seconds = spentMs / 1000;
  console.log(`${what}: ${to.frame - from.frame} frames and ${((to.time_ms - from.time_ms) / 1000).toFixed(1)} s ` +
              `of the game's clock (${restarts} restarts of its schedule) in ${seconds.toFixed(1)} s; ` +
              `${(pictures / seconds).toFixed(1)} pictures/s, after the last one by one refresh ${oneRefresh}, ` +
              `two ${twoRefreshes}, more ${longer}; browser CPU ` +
              `${(cpuMs / 1000).toFixed(1)} s, ${(100 * cpuMs / spentMs).toFixed(1)} % of one core`);
}

// What the browser itself spends on a page that shows a 320 x 200 canvas
// 4:3 at 960 x 720: animation frames that draw nothing, and a new picture
// drawn on each: the floor under any page that shows a picture every refresh.
async function browserFloor(browser, pid) {
  for (const draws of [false, true]) {
    const page = await browser.newPage();
    await page.setContent(`<canvas width="320" height="200" style="width:960px;height:720px;image-rendering:pixelated">
      </canvas><script>
      const context = document.querySelector('canvas').getContext('2d', { alpha: false });
      const image = context.createImageData(320, 200);
      let n = 0;
      function refresh() {
        requestAnimationFrame(refresh);
        if (!${draws}) return;
        image.data.fill(++n & 255);
        context.putImageData(image, 0, 0);
      }
      requestAnimationFrame(refresh);
      </script>`);
    const fromTicks = treeTicks(pid);
    const fromMs = performance.now();
    await page.waitForTimeout(PLAY_MS / 3);
    const cpuMs = (treeTicks(pid) - fromTicks) * 10;
    console.log(`a bare page, ${draws ? 'a new picture each refresh' : 'animation frames drawing nothing'}: ` +
                `browser CPU ${(100 * cpuMs / (performance.now() - fromMs)).toFixed(1)} % of one core`);
    await page.close();
  }
}

buildSize();
const served = await openSite();
try {
  const context = await served.browser.newContext();
  const url = `${served.baseUrl}?seed=1`;
  const page = await openGame(context, url);
  const loads = [];
  for (let i = 0; i < LOADS; ++i) {
    if (i > 0) {
      await page.reload();
      await waitForPicture(page);
    }
    loads.push(await page.evaluate(() => Module.kvFirstPictureMs));
  }
  console.log(`page load to title: median ${Math.round(median(loads))} ms of ${LOADS} loads ` +
              `(${loads.map(Math.round).join(', ')})`);

  await page.keyboard.press('Space');
  await waitForState(page, (s) => s.frame > 0, 'play to begin');
  console.log(`display: ${(await refreshRate(page)).toFixed(1)} refreshes/s`);
  const pid = browserPid();
  await measure(page, pid, 'play');
  // The game's own pause, then the same span standing still.
  await page.keyboard.press('p');
  await waitForState(page, (s) => s.port === 0x19 + 0x80, 'the pause');
  await measure(page, pid, 'paused');
  await context.close();
  await browserFloor(served.browser, pid);
} finally {
  await served.close();
}
