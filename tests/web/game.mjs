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
// `clock`, [hour, minute, second, hundredths], fixes the test build's time of day;
// `init` runs in the page before its own scripts.
export async function openGame(context, url, { viewport = { width: 1000, height: 800 }, clock, init } = {}) {
  const page = await context.newPage();
  page.cromaErrors = [];
  page.on('pageerror', (error) => page.cromaErrors.push(String(error)));
  if (clock) await page.evaluateOnNewDocument((c) => { globalThis.cromaTestClock = c; }, clock);
  if (init) await page.evaluateOnNewDocument(init);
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

// A digit of the numeric keypad with Num Lock on. Chromium's DevTools keys
// have Num Lock off (Numpad2 is ArrowDown), so the event says the digit itself.
export async function pressKeypadDigit(page, digit) {
  if (page.browser().cromaName !== 'chromium') return press(page, `Numpad${digit}`);
  const session = await page.createCDPSession();
  const key = { key: digit, code: `Numpad${digit}`, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', text: digit, ...key });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await session.detach();
}

export async function press(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

// Where the page shows the picture, in CSS pixels. The canvas #screen holds
// the game's own 640x480 picture and takes the pointer there, whether it is
// seen itself (a whole factor) or under its sharp copy.
export async function pictureBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

// Clicks picture pixel (x, y) of the canvas, wherever the page has put it.
export async function clickPicture(page, x, y) {
  const box = await pictureBox(page);
  await page.mouse.click(box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480);
}

// Taps picture pixel (x, y) with a finger.
export async function tapPicture(page, x, y) {
  const box = await pictureBox(page);
  await page.touchscreen.tap(box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480);
}

// Taps an element of the page by its centre.
export async function tapElement(page, selector) {
  const box = await page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(box.x, box.y);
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

// Plays a won game from the name prompt to its dialog, and leaves it there.
export async function winToDialog(page, name) {
  await startGame(page, name);
  await clickSecret(page);
  await until('the win dialog', () => dialogShown(page));
}

// The best-players screen from the title screen (G), as its text dump.
export async function listFromTitle(page, name = 'Mirar') {
  await waitDump(page, 'the name prompt', (dump) => dump.includes(' waiting\nmode text'));
  await typeText(page, name);
  await press(page, 'Enter');
  await waitDump(page, 'the choice', (dump) => dump.includes('<Enter>'));
  await typeText(page, 'g');
  return waitDump(page, 'the best players', (dump) => dump.includes('LOS MEJORES JUGADORES'));
}

// How many of the canvas's pixels differ from another image's, counted in the page.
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

// The picture as the screen shows it, from a screenshot in device pixels,
// against a golden image: `wrong`, the game pixels whose centre is more than a
// fifth of a channel (51) off the golden colour (where the picture is smaller
// than the game's, the device pixels more than that off the mean of the game
// pixels they cover); `blurred`, the edges between
// two golden pixels of clearly different colours across which more than one
// device pixel is neither colour (checked where a game pixel covers at least
// one device pixel); `snapped`, such edges that fall near the middle of a
// device pixel that shows one colour alone, as plain nearest-neighbour
// scaling leaves them; `scale`, device pixels per game pixel.
export async function shownAgainstGolden(page, imageUrl) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, src) => {
    const load = async (from) => {
      const image = new Image();
      image.src = from;
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = image.width;
      scratch.height = image.height;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      return { width: image.width, data: context.getImageData(0, 0, image.width, image.height).data };
    };
    const shown = await load(`data:image/png;base64,${data}`);
    const want = await load(src);
    const at = (image, x, y) => {
      const i = (y * image.width + x) * 4;
      return [image.data[i], image.data[i + 1], image.data[i + 2]];
    };
    const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 51);
    const ratio = window.devicePixelRatio;
    const box = document.getElementById('screen').getBoundingClientRect();
    const scaleX = (box.width * ratio) / 640;
    const scaleY = (box.height * ratio) / 480;
    const deviceX = (x) => Math.floor(box.left * ratio + (x + 0.5) * scaleX);
    const deviceY = (y) => Math.floor(box.top * ratio + (y + 0.5) * scaleY);
    const wrong = [];
    if (scaleX >= 1 && scaleY >= 1) {
      for (let y = 0; y < 480; ++y) {
        for (let x = 0; x < 640; ++x) {
          const got = at(shown, deviceX(x), deviceY(y));
          if (!near(got, at(want, x, y))) wrong.push([x, y, got]);
        }
      }
    } else {
      // Smaller than the game's picture, a device pixel shows the mean of the
      // game pixels under it, each weighed by how much of it lies there.
      const left = Math.round(box.left * ratio);
      const top = Math.round(box.top * ratio);
      const span = (d, scale) => {
        const from = d / scale;
        const to = (d + 1) / scale;
        const parts = [];
        for (let g = Math.floor(from); g < to && g < (scale === scaleX ? 640 : 480); ++g) {
          parts.push([g, Math.min(to, g + 1) - Math.max(from, g)]);
        }
        return parts;
      };
      for (let dy = 0; dy < Math.floor(480 * scaleY); ++dy) {
        const rows = span(dy, scaleY);
        for (let dx = 0; dx < Math.floor(640 * scaleX); ++dx) {
          const columns = span(dx, scaleX);
          const mean = [0, 0, 0];
          let total = 0;
          for (const [gy, wy] of rows) {
            for (const [gx, wx] of columns) {
              const colour = at(want, gx, gy);
              for (let c = 0; c < 3; ++c) mean[c] += colour[c] * wx * wy;
              total += wx * wy;
            }
          }
          const got = at(shown, left + dx, top + dy);
          if (!near(got, mean.map((v) => v / total))) wrong.push([dx, dy, got, mean.map((v) => Math.round(v / total))]);
        }
      }
    }
    const blurred = [];
    const across = (a, b, from, to, pixel) => {
      if (near(a, b)) return 0;
      let neither = 0;
      for (let d = from + 1; d < to; ++d) {
        const got = pixel(d);
        if (!near(got, a) && !near(got, b)) ++neither;
      }
      return neither;
    };
    // Where an edge between two very different colours falls near the middle
    // of a device pixel, that pixel must mix them: a pure one means the
    // edge was moved to a whole pixel, and the columns came out uneven.
    const snapped = [];
    const far = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i]))) >= 200;
    const mixes = (a, b, edge, pixel) => {
      const middle = edge - Math.floor(edge);
      if (!far(a, b) || middle < 0.35 || middle > 0.65) return true;
      const got = pixel(Math.floor(edge));
      return !near(got, a) && !near(got, b);
    };
    if (scaleX >= 1 && scaleY >= 1) {
      for (let y = 0; y < 480; ++y) {
        for (let x = 0; x < 639; ++x) {
          const edge = box.left * ratio + (x + 1) * scaleX;
          if (!mixes(at(want, x, y), at(want, x + 1, y), edge, (d) => at(shown, d, deviceY(y)))) {
            snapped.push([x, y, 'across']);
          }
        }
      }
      for (let x = 0; x < 640; ++x) {
        for (let y = 0; y < 479; ++y) {
          const edge = box.top * ratio + (y + 1) * scaleY;
          if (!mixes(at(want, x, y), at(want, x, y + 1), edge, (d) => at(shown, deviceX(x), d))) {
            snapped.push([x, y, 'down']);
          }
        }
      }
    }
    if (scaleX >= 1 && scaleY >= 1) {
      for (let y = 0; y < 480; ++y) {
        for (let x = 0; x < 639; ++x) {
          const n = across(at(want, x, y), at(want, x + 1, y), deviceX(x), deviceX(x + 1),
                           (d) => at(shown, d, deviceY(y)));
          if (n > 1) blurred.push([x, y, 'across']);
        }
      }
      for (let x = 0; x < 640; ++x) {
        for (let y = 0; y < 479; ++y) {
          const n = across(at(want, x, y), at(want, x, y + 1), deviceY(y), deviceY(y + 1),
                           (d) => at(shown, deviceX(x), d));
          if (n > 1) blurred.push([x, y, 'down']);
        }
      }
    }
    return { wrong: wrong.length, firstWrong: wrong.slice(0, 3), blurred: blurred.length,
             firstBlurred: blurred.slice(0, 3), snapped: snapped.length, firstSnapped: snapped.slice(0, 3),
             scale: scaleX };
  }, shot, imageUrl);
}

// The page's controls that are shown, each with its box in CSS pixels.
export async function shownControls(page) {
  return page.evaluate(() => [...document.querySelectorAll('#controls button, #controls a, #storage-notice')]
    .filter((e) => e.getClientRects().length > 0)
    .map((e) => {
      const r = e.getBoundingClientRect();
      return { name: e.id || e.textContent.trim(), left: r.left, top: r.top, right: r.right, bottom: r.bottom,
               height: r.height };
    }));
}
