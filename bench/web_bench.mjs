// The browser build's figures in Debian's chromium and firefox-esr, headless:
// the size of what a visitor downloads (as served and gzipped), the time from
// page load to the title's first picture, and the CPU the browser's
// processes use, side by side with a bare page, in turns: the game paused
// against a bare canvas that does nothing, and the game in play against a
// bare canvas drawing a new picture each refresh. After scripts/web-test.sh
// (which builds the page and installs the drivers into build-web/webtest):
//
//   node bench/web_bench.mjs [chromium|firefox ...]

import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchEngine } from '../tests/web/driver.mjs';
import { SITE, gameState, serveSite, waitForPicture, waitForState } from '../tests/web/site.mjs';

const LOADS = 5;
const SPAN_MS = 20_000;
const TURNS = 3;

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
// and every process below it (chromium's renderer and helpers), with the
// time of those that have ended (their parent's count of its children's).
function treeTicks(pid) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch { continue; /* ended meanwhile */ }
    // After the command's closing parenthesis: state, ppid, ..., utime (14), stime (15),
    // cutime (16), cstime (17).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]));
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

// The browser this program started: its child whose command is the
// browser's.
function browserPid() {
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === process.pid && /chrom|firefox/.test(stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'))))
        return Number(name);
    } catch { /* ended meanwhile */ }
  }
  throw new Error('no browser below this process');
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

// A span of the page as it stands: the CPU of every browser process, in %
// of one core; for the game also its frames and pictures.
async function measure(page, pid, what) {
  const fromTicks = treeTicks(pid);
  const fromMs = performance.now();
  const game = await page.evaluate(() => typeof Module === 'object');
  const from = game ? await gameState(page) : null;
  const shown = () => page.evaluate(() => [Module.kvPictures ?? 0, ...(Module.kvPictureGaps ?? [0, 0, 0, 0])]);
  const fromShown = game ? await shown() : null;
  await page.sleep(SPAN_MS);
  const spentMs = performance.now() - fromMs;
  const cpu = 100 * (treeTicks(pid) - fromTicks) * 10 / spentMs;
  let line = `${what}: browser CPU ${cpu.toFixed(1)} % of one core`;
  if (game) {
    const to = await gameState(page);
    const [pictures, , oneRefresh, twoRefreshes, longer] = (await shown()).map((n, i) => n - fromShown[i]);
    const restarts = await page.evaluate(() => Module._kv_schedule_restarts());
    const seconds = spentMs / 1000;
    line += `; ${to.frame - from.frame} frames and ${((to.time_ms - from.time_ms) / 1000).toFixed(1)} s of the ` +
            `game's clock (${restarts} restarts of its schedule) in ${seconds.toFixed(1)} s, ` +
            `${(pictures / seconds).toFixed(1)} pictures/s (after the last by one refresh ${oneRefresh}, ` +
            `two ${twoRefreshes}, more ${longer})`;
  }
  console.log(line);
  return cpu;
}

// A bare page that shows a 320 x 200 canvas 4:3 at 960 x 720, as the game's
// page shows it at 1366 x 768: drawn once and left standing (the floor under
// a still screen), or a new picture drawn each refresh (the floor under any
// page that shows one every refresh).
function barePage(draws) {
  return 'data:text/html,' + encodeURIComponent(`<!DOCTYPE html><body style="margin:0;background:#101018">
    <canvas width="320" height="200" style="display:block;margin:44px auto 0;width:960px;height:720px;image-rendering:pixelated">
    </canvas><script>
    const context = document.querySelector('canvas').getContext('2d', { alpha: false });
    const image = context.createImageData(320, 200);
    let n = 0;
    function refresh() {
      image.data.fill(++n & 255);
      context.putImageData(image, 0, 0);
      if (${draws}) requestAnimationFrame(refresh);
    }
    requestAnimationFrame(refresh);
    </script>`);
}

const average = (values) => values.reduce((sum, v) => sum + v, 0) / values.length;

async function benchEngine(name, baseUrl) {
  const engine = await launchEngine(name);
  try {
    console.log(`== ${name}`);
    const context = await engine.newContext();
    const page = await context.newPage();
    await page.goto(`${baseUrl}?seed=1&nopause`);
    await waitForPicture(page);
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
    await page.press('Space');
    await waitForState(page, (s) => s.frame > 0, 'play to begin');
    console.log(`display: ${(await refreshRate(page)).toFixed(1)} refreshes/s`);
    const pid = browserPid();

    // In turns, each page alone in the browser (a page behind another gets
    // no animation frames): the game loaded anew for each of its turns.
    let openContext = context;
    async function alone(url) {
      await openContext.close();
      openContext = await engine.newContext();
      const shown = await openContext.newPage();
      await shown.goto(url);
      return shown;
    }
    async function game(paused) {
      const shown = await alone(`${baseUrl}?seed=1&nopause`);
      await waitForPicture(shown);
      await shown.press('Space');
      const begun = await waitForState(shown, (s) => s.frame > 0, 'play to begin');
      if (paused) {
        await shown.press('p');
        await waitForState(shown, (s) => s.port === 0x19 + 0x80, 'the pause');
      }
      // Past the load and the start, and for the pause past its last picture.
      await waitForState(shown, (s) => s.time_ms >= begun.time_ms + 1000, 'a second of the game');
      return shown;
    }
    const barePageAlone = (draws) => alone(barePage(draws));
    const turns = { play: [], drawing: [], paused: [], idle: [] };
    for (let turn = 1; turn <= TURNS; ++turn) {
      turns.play.push(await measure(await game(false), pid, `play, turn ${turn}`));
      turns.drawing.push(await measure(await barePageAlone(true), pid, `a bare page drawing each refresh, turn ${turn}`));
    }
    for (let turn = 1; turn <= TURNS; ++turn) {
      turns.paused.push(await measure(await game(true), pid, `paused, turn ${turn}`));
      turns.idle.push(await measure(await barePageAlone(false), pid, `a bare page standing still, turn ${turn}`));
    }
    const [play, drawing, paused, idle] = ['play', 'drawing', 'paused', 'idle'].map((k) => average(turns[k]));
    console.log(`${name}: play ${play.toFixed(1)} % against a bare page drawing ${drawing.toFixed(1)} % ` +
                `(${(play / drawing).toFixed(2)} times); paused ${paused.toFixed(1)} % against a bare page ` +
                `standing still ${idle.toFixed(1)} % (${paused >= idle ? '+' : ''}${(paused - idle).toFixed(1)} points)`);
    await openContext.close();
  } finally {
    await engine.close();
  }
}

buildSize();
const served = await serveSite();
try {
  for (const name of process.argv.length > 2 ? process.argv.slice(2) : ['chromium', 'firefox'])
    await benchEngine(name, served.baseUrl);
} finally {
  served.server.kill();
}
