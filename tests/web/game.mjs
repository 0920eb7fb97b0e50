// Steps of a game in a browser tab, for the browser tests and the benchmark.
import { readFile } from 'node:fs/promises';

export const sourceDir = new URL('../../', import.meta.url).pathname;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls fn (in node) until it returns something truthy, or fails naming what.
export async function until(what, fn, timeout_ms = 10000) {
  const deadline = Date.now() + timeout_ms;
  let last;
  for (;;) {
    last = await fn();
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

export async function golden(name) {
  return readFile(new URL(`../golden/${name}`, import.meta.url), 'utf8');
}

// Opens the game in a new tab of `context` and waits for its first frame and
// then for the text field and controls, which follow the first painted frame.
// `clock`, [hour, minute, second, hundredths], fixes the test build's time of day.
export async function openGame(context, url, { viewport = { width: 1000, height: 800 }, clock } = {}) {
  const page = await context.newPage();
  page.cromaErrors = [];
  page.on('pageerror', (error) => page.cromaErrors.push(String(error)));
  if (clock) await page.evaluateOnNewDocument((c) => { globalThis.cromaTestClock = c; }, clock);
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
  return page;
}

export async function reloadGame(page) {
  await page.reload({ waitUntil: 'load' });
  await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
}

// What the test build tells of the run: the secret as clicks, and the text dump.
export async function gameState(page) {
  return page.evaluate(() => {
    if (document.body.dataset.exitCode || !document.body.dataset.firstFrame) return null;
    return JSON.parse(Module.UTF8ToString(Module._CromaTestState()));
  });
}

export async function waitDump(page, what, predicate, timeout_ms) {
  return until(what, async () => {
    const state = await gameState(page);
    return state && predicate(state.dump) ? state.dump : null;
  }, timeout_ms);
}

export const dumpRow = (dump, row) => dump.split('\n')[row].slice(1, -1);

// Types text as key presses. Chromium's DevTools key events carry the text
// themselves; Firefox's WebDriver key actions give each character's key.
export async function typeText(page, text) {
  if (page.browser().cromaName === 'chromium') {
    const session = await page.createCDPSession();
    for (const character of text) {
      const latin = /^[a-z]$/i.test(character);
      const code = latin ? `Key${character.toUpperCase()}` : character === ' ' ? 'Space' : 'Semicolon';
      await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, code, text: character,
                                                     unmodifiedText: character });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character, code });
    }
    await session.detach();
  } else {
    await page.keyboard.type(text);
  }
}

export async function press(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

// Clicks picture pixel (x, y) of the canvas, wherever the page has put it.
export async function clickPicture(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await page.mouse.click(box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480);
}

// The name, then Enter for a game; resolves on the board.
export async function startGame(page, name) {
  await waitDump(page, 'the name prompt', (dump) => dump.includes(' waiting\nmode text'));
  await typeText(page, name);
  await press(page, 'Enter');
  await waitDump(page, 'the choice of a game or the list', (dump) => dump.includes('<Enter>'));
  await press(page, 'Enter');
  await waitDump(page, 'the board', (dump) => dump.endsWith('mode graphics\n'));
}

// The secret, clicked peg by peg; `last` false leaves its last click to the caller.
export async function clickSecret(page, last = true) {
  const { clicks } = await gameState(page);
  for (const [x, y] of last ? clicks : clicks.slice(0, -1)) await clickPicture(page, x, y);
  return clicks[clicks.length - 1];
}

// The canvas's RGBA pixels as a hexadecimal digest of where they differ from
// another image, counted in the page.
export async function canvasDiffers(page, imageUrl) {
  return page.evaluate(async (src) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    const scratch = document.createElement('canvas');
    scratch.width = 640;
    scratch.height = 480;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, 640, 480).data;
    const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++differing;
    }
    return differing;
  }, imageUrl);
}

// The canvas pixel at (x, y) as 0xRRGGBB.
export async function canvasPixel(page, x, y) {
  return page.evaluate((px, py) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(px, py, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
  }, x, y);
}

// The win and loss dialogs' buttons, by the centre of each.
export const dialogButtons = { again: [195, 265], best: [320, 265], leave: [445, 265] };

// A dialog is up when its three buttons show their fills (green, white, red).
export async function dialogShown(page) {
  const fills = await Promise.all(Object.values(dialogButtons).map(([x, y]) => canvasPixel(page, x, y)));
  return fills[0] === 0x00aa00 && fills[1] === 0xffffff && fills[2] === 0xaa0000;
}

export async function exitCode(page) {
  return page.evaluate(() => document.body.dataset.exitCode ?? null);
}
