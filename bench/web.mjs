// The browser build's figures beside a minimal page measured in the same run,
// in headless Chromium: bytes on the wire (the first load's, up to the first
// title frame, and the whole load's), navigation to the first title frame,
// idle main-thread time, timers and animation frames on each screen, and click
// (from the release, on which both pages draw) to changed canvas.
//
//   node bench/web.mjs [--runs N] [--idle-s S] [--clicks N]
// after scripts/build-web; bench/run-all runs it as its "web" part.
// CROMADIVINATA_WEB_BUILD names another browser build folder than build/web.
// A KB here is 1000 bytes.
import { statSync } from 'node:fs';
import { resolve } from 'node:path';

import { launch } from '../tests/web/browsers.mjs';
import { clickPicture, clickSecret, dialogButtons, dialogShown, openGame, sourceDir, startGame, until,
         waitDump, sleep } from '../tests/web/game.mjs';
import { serve } from '../tests/web/server.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const runs = option('runs', 15);
const idleSeconds = Math.max(10, option('idle-s', 10));
const clickCount = option('clicks', 45);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const p99 = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(0.99 * values.length))];
const fmt = (value, digits = 2) => value.toFixed(digits);
function line(name, value, unit, baseline, ratio, goal = '') {
  console.log(`  ${name.padEnd(38)} ${String(value).padStart(10)} ${unit.padEnd(4)}  baseline ${String(baseline).padStart(10)} ${unit.padEnd(4)}  ratio ${(Number.isFinite(ratio) ? fmt(ratio, 3) : '-').padStart(7)}  ${goal}`);
}

const build = resolve(process.env.CROMADIVINATA_WEB_BUILD || `${sourceDir}build/web`);
// gzip only: the figure is the page's size as a plain gzip server sends it,
// with the caching a static server allows, so that the offline worker's copy
// of the page's files comes from the browser's cache as it would there.
const server = await serve({ '/site/': `${build}/site`, '/test/': `${build}/site-test`, '/baseline/': `${build}/baseline` },
                           { encodings: ['gzip'], cacheControl: 'max-age=3600' });
const browser = await launch('chromium');
const site = `${server.url}site/`;
const test = `${server.url}test/`;
const baseline = `${server.url}baseline/`;

// The compressed bytes of each file the page asked for before its first frame
// (the page itself first), as the browser's resource timing saw them arrive:
// what comes after that picture (an installer, icons) is not counted.
function firstLoadFiles(page, firstFrame) {
  return page.evaluate((frame) => [
    ...performance.getEntriesByType('navigation'),
    ...performance.getEntriesByType('resource').filter((entry) => entry.startTime < frame),
  ].map((entry) => [new URL(entry.name).pathname.replace(/.*\//, '') || 'index.html', entry.encodedBodySize]),
  firstFrame);
}

// Counts, before the page's own scripts run, every timer callback and animation
// frame that fires: each is a wake-up of the page's main thread.
function countWakeUps() {
  const counts = { timers: 0, frames: 0 };
  globalThis.cromaWakeUps = counts;
  for (const name of ['setTimeout', 'setInterval']) {
    const original = globalThis[name];
    globalThis[name] = function (handler, ...rest) {
      if (typeof handler !== 'function') return original.call(this, handler, ...rest);
      return original.call(this, function (...args) {
        counts.timers += 1;
        return handler.apply(this, args);
      }, ...rest);
    };
  }
  const frame = globalThis.requestAnimationFrame;
  globalThis.requestAnimationFrame = function (callback) {
    return frame.call(this, (time) => {
      counts.frames += 1;
      return callback(time);
    });
  };
}

// A page loaded in a context of its own (an empty cache and storage), with the
// bytes the server sent for it and those of the files before the first frame.
async function load(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(countWakeUps);
  await page.setViewport({ width: 1000, height: 800 });
  server.resetBytes();
  await page.goto(url, { waitUntil: 'load' });
  await until('the first frame', () => page.evaluate(() => Boolean(document.body.dataset.firstFrame)), 20000);
  const firstFrame = await page.evaluate(() => Number(document.body.dataset.firstFrame));
  await sleep(200);  // anything still in flight
  const files = await firstLoadFiles(page, firstFrame);
  return { context, page, firstFrame, bytes: server.bytesSent(), files };
}

// Over `seconds`: the main thread's busy time as a share of one core, and the
// timers and animation frames that fired, per second.
async function idleSample(page, seconds) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const taskTime = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const wakeUps = () => page.evaluate(() => ({ ...globalThis.cromaWakeUps }));
  await sleep(1000);  // the screen's own first drawing done
  const before = await taskTime();
  const fired = await wakeUps();
  const started = performance.now();
  await sleep(seconds * 1000);
  const busy = (await taskTime()) - before;
  const firedAfter = await wakeUps();
  const elapsed = (performance.now() - started) / 1000;
  await session.detach();
  return {
    share: (100 * busy) / elapsed,
    timers: (firedAfter.timers - fired.timers) / elapsed,
    frames: (firedAfter.frames - fired.frames) / elapsed,
  };
}

// Times each putImageData from the release that led to it: both pages draw a
// click when the button is released.
async function instrumentClicks(page) {
  await page.evaluate(() => {
    window.cromaClickTimes = [];
    let released = null;
    document.addEventListener('pointerup', (event) => { released = event.timeStamp; }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      const result = put.apply(this, args);
      if (released !== null) {
        window.cromaClickTimes.push(performance.now() - released);
        released = null;
      }
      return result;
    };
  });
}

console.log(`bench/web: headless Chromium, ${runs} loads of each page, ${idleSeconds} s of each idle figure`);

// Bytes and first frames, the game's page and the baseline taken in turn.
const gameFrames = [];
const baseFrames = [];
let gameBytes = 0;
let baseBytes = 0;
let gameFiles = [];
let baseFiles = [];
for (let run = 0; run < runs; ++run) {
  for (const [url, frames, isGame] of [[site, gameFrames, true], [baseline, baseFrames, false]]) {
    const loaded = await load(url);
    frames.push(loaded.firstFrame);
    if (isGame) [gameBytes, gameFiles] = [loaded.bytes, loaded.files];
    else [baseBytes, baseFiles] = [loaded.bytes, loaded.files];
    await loaded.context.close();
  }
}
const total = (files) => files.reduce((sum, [, bytes]) => sum + bytes, 0);
const kb = (bytes) => fmt(bytes / 1000, 1);
line('first load (gzip), up to the first frame', kb(total(gameFiles)), 'KB', kb(total(baseFiles)),
     total(gameFiles) / total(baseFiles), 'goal <= 64 KB');
console.log(`  (${gameFiles.map(([name, bytes]) => `${name} ${kb(bytes)} KB`).join(', ')})`);
line('bytes on the wire (gzip), whole load', kb(gameBytes), 'KB', kb(baseBytes),
     gameBytes / baseBytes, 'goal <= 150 KB');
const brotli = ['index.html', 'cromadivinata.js', 'cromadivinata.wasm']
  .reduce((sum, file) => sum + statSync(`${build}/site/${file}.br`).size, 0);
console.log(`  (the first load's files as brotli copies: ${kb(brotli)} KB)`);
line('navigation to first title frame', fmt(median(gameFrames), 1), 'ms', fmt(median(baseFrames), 1),
     median(gameFrames) / median(baseFrames), 'goal ratio <= 1.3');

// Idle: the game on each screen, beside the baseline page, which sets no timer.
const quiet = await load(baseline);
const baseIdle = await idleSample(quiet.page, idleSeconds);
await quiet.context.close();
const idle = await load(test);
const screens = [];
await waitDump(idle.page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
screens.push(['title (name prompt, cursor blinking)', await idleSample(idle.page, idleSeconds)]);
await startGame(idle.page, 'Banco');
screens.push(['board', await idleSample(idle.page, idleSeconds)]);
await clickSecret(idle.page);
await until('the win dialog', () => dialogShown(idle.page));
screens.push(['win dialog', await idleSample(idle.page, idleSeconds)]);
await clickPicture(idle.page, ...dialogButtons.best);
await waitDump(idle.page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
screens.push(['best players', await idleSample(idle.page, idleSeconds)]);
await idle.context.close();
// A baseline of no timers at all gives no ratio: the counts stand side by side.
const ratio = (value, base) => (base > 0 ? value / base : NaN);
for (const [screen, sample] of screens) {
  line(`idle main thread: ${screen}`, fmt(sample.share, 3), '%', fmt(baseIdle.share, 3),
       ratio(sample.share, baseIdle.share), 'goal < 1 %');
  line('  timers fired', fmt(sample.timers), '/s', fmt(baseIdle.timers), ratio(sample.timers, baseIdle.timers),
       'goal 0 /s');
  line('  animation frames', fmt(sample.frames), '/s', fmt(baseIdle.frames), ratio(sample.frames, baseIdle.frames),
       'goal 0 /s');
}

// Click to changed canvas: colours clicked on the board, beside the baseline's square.
const clicks = await load(test);
await startGame(clicks.page, 'Clics');
await instrumentClicks(clicks.page);
for (let i = 0; i < clickCount; ++i) {
  await clickPicture(clicks.page, 575, 25 + 60 * (i % 8));
  await sleep(30);
}
const gameClicks = await clicks.page.evaluate(() => window.cromaClickTimes);
await clicks.context.close();
const base = await load(baseline);
await instrumentClicks(base.page);
for (let i = 0; i < clickCount; ++i) {
  await base.page.mouse.click(20 + (i % 30) * 20, 200);
  await sleep(30);
}
const baseClicks = await base.page.evaluate(() => window.cromaClickTimes);
await base.context.close();
line(`release to changed canvas, median (${gameClicks.length})`, fmt(median(gameClicks), 3), 'ms',
     fmt(median(baseClicks), 3), median(gameClicks) / median(baseClicks));
line('release to changed canvas, 99th percentile', fmt(p99(gameClicks), 3), 'ms', fmt(p99(baseClicks), 3),
     p99(gameClicks) / p99(baseClicks));

await browser.close();
await server.close();
