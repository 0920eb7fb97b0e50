// The browser build played in Debian's Chromium and Firefox ESR: screens
// against the native golden files, typing, winning, the best-players file in
// IndexedDB across reloads and tabs, its failures, fullscreen and whole-factor
// scaling (sharp scaling on phones and other screens: screens.test.mjs).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import {
  canvasDiffers, canvasPixel, clickPicture, clickSecret, dialogButtons, dialogShown, dumpRow,
  exitCode, gameState, golden, listFromTitle, openGame, press, reloadGame, sleep, sourceDir,
  startGame, typeText, until, waitDump, winToDialog,
} from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;
const palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

let server;
before(async () => {
  server = await serve({ '/': site, '/slow/': site, '/golden/': `${sourceDir}tests/golden` },
                       { delays: { '/slow/cromadivinata.wasm': 1500 } });
});
after(async () => { await server.close(); });

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name);
    const { fresh } = suite;

    test('the title screen is the native one, cell for cell and colour for colour', async () => {
      // The native golden run's time of day, which seeds the title's colours.
      const page = await openGame(await fresh(), server.url, { clock: [10, 15, 21, 0] });
      const want = await golden('title_screen.txt');
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await typeText(page, 'Maximiliano Fernández');
      await press(page, 'Enter');
      const dump = await waitDump(page, 'the last prompt', (d) => d.includes('<Enter>'));
      assert.equal(dump, want);
      // Every character cell shows its own foreground colour on its background, and no other.
      const wrong = await page.evaluate((text, colours) => {
        const lines = text.split('\n');
        const attributes = lines.slice(26, 51);
        const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
        const bad = [];
        for (let row = 0; row < 25; ++row) {
          const chars = [...lines[row].slice(1, -1)];
          for (let column = 0; column < 80; ++column) {
            const attribute = parseInt(attributes[row].substr(column * 2, 2), 16);
            const fore = colours[attribute & 15];
            const back = colours[attribute >> 4];
            let foreSeen = chars[column] === ' ';
            for (let y = 40 + row * 16; y < 56 + row * 16; ++y) {
              for (let x = column * 8; x < column * 8 + 8; ++x) {
                const i = (y * 640 + x) * 4;
                const rgb = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
                if (rgb === fore) foreSeen = true;
                else if (rgb !== back && !(row === 22 && column === 62 && y >= 40 + row * 16 + 14)) {
                  bad.push([row, column, rgb]);  // the cursor's underline aside
                }
              }
            }
            if (!foreSeen) bad.push([row, column, 'no foreground']);
          }
        }
        return bad.slice(0, 5);
      }, want, palette);
      assert.deepEqual(wrong, []);
      // The cursor: the page's underline over the last two lines of the cell after the prompt.
      const cursor = await page.evaluate(() => {
        const underline = document.getElementById('cursor');
        const picture = document.getElementById('screen').getBoundingClientRect();
        const box = underline.getBoundingClientRect();
        const scale = 640 / picture.width;
        return { hidden: underline.hidden, colour: getComputedStyle(underline).backgroundColor,
                 at: [(box.left - picture.left) * scale, (box.top - picture.top) * scale, box.width * scale,
                      box.height * scale].map(Math.round) };
      });
      assert.deepEqual(cursor, { hidden: false, colour: 'rgb(170, 170, 170)', at: [62 * 8, 40 + 22 * 16 + 14, 8, 2] });
      assert.deepEqual(page.cromaErrors, []);
    });

    test('the empty board is pixel for pixel the native golden picture, and a tap enters a peg', async () => {
      const page = await openGame(await fresh(), server.url);
      await startGame(page, 'Ana');
      const differing = await until('the whole board drawn', async () => {
        const count = await canvasDiffers(page, `${server.url}golden/board_start.png`);
        return count === 0 ? 'same' : null;
      }, 5000).catch(async () => canvasDiffers(page, `${server.url}golden/board_start.png`));
      assert.equal(differing, 'same');
      // A tap on a touch screen enters a peg as a click does: the green one here.
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { x: r.x, y: r.y, scale: r.width / 640 };
      });
      await page.touchscreen.tap(box.x + 575.5 * box.scale, box.y + 85.5 * box.scale);
      await until('the tapped peg', async () => (await canvasPixel(page, 40, 24)) === 0x00aa00);
    });

    test('a name with ñ and é wins, is filed, and is on the list after a reload', async () => {
      const page = await openGame(await fresh(), server.url);
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await typeText(page, 'Toñé');
      const typed = await waitDump(page, 'the typed name', (d) => dumpRow(d, 20).includes('Toñé'));
      assert.match(dumpRow(typed, 20), /letras\): Toñé\s*$/);
      await press(page, 'Enter');
      await waitDump(page, 'the choice', (d) => d.includes('<Enter>'));
      await press(page, 'Enter');
      await waitDump(page, 'the board', (d) => d.endsWith('mode graphics\n'));
      await clickSecret(page);
      await until('the win dialog', () => dialogShown(page));
      // Leaving the tab now would lose the win: the browser asks first, and staying keeps the dialog.
      const asked = new Promise((resolve) => {
        page.once('dialog', async (dialog) => { resolve(dialog.type()); await dialog.dismiss(); });
      });
      await page.evaluate(() => { setTimeout(() => location.reload(), 0); });
      assert.equal(await Promise.race([asked, sleep(5000).then(() => 'no dialog')]), 'beforeunload');
      assert.ok(await dialogShown(page));
      await clickPicture(page, ...dialogButtons.best);
      const list = await waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
      assert.match(list, /Toñé/);

      await reloadGame(page);
      const again = await listFromTitle(page, 'Otro');
      assert.match(again, /Toñé/);
      assert.equal((again.match(/Toñé/g) || []).length, 1);
    });

    test('Á types as A; Enter and S typed on the board and in the dialog leave the list waiting', async () => {
      const page = await openGame(await fresh(), server.url);
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await typeText(page, 'Álvaro Íñ');  // short enough for the list's time to leave it whole
      const typed = await waitDump(page, 'the typed name', (d) => dumpRow(d, 20).includes('Iñ'));
      assert.match(dumpRow(typed, 20), /letras\): Alvaro Iñ\s*$/);
      await press(page, 'Enter');
      await waitDump(page, 'the choice', (d) => d.includes('<Enter>'));
      await press(page, 'Enter');
      await waitDump(page, 'the board', (d) => d.endsWith('mode graphics\n'));
      await press(page, 'Enter');
      await typeText(page, 's');
      await clickSecret(page);
      await until('the win dialog', () => dialogShown(page));
      await press(page, 'Enter');
      await typeText(page, 'x');  // S there is the dialog's own key for "Salir"
      await clickPicture(page, ...dialogButtons.best);
      const list = await waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
      assert.match(list, /1\.-  Alvaro Iñ /);
      await sleep(1000);
      assert.equal(await exitCode(page), null);
      await waitDump(page, 'the list, still waiting', (d) => d.includes('LOS MEJORES JUGADORES') &&
                                                         d.includes(' waiting\nmode text'), 1000);
    });

    test('a letter composed through an input method is typed once', { skip: name !== 'chromium' &&
      'composition is driven through DevTools, which only Chromium has' }, async () => {
      const page = await openGame(await fresh(), server.url);
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await typeText(page, 'Jos');
      const session = await page.createCDPSession();
      // A dead key's accent first, as composition, then the letter it makes.
      await session.send('Input.imeSetComposition', { text: '\u00b4', selectionStart: 1, selectionEnd: 1 });
      await session.send('Input.imeSetComposition', { text: '\u00b4e', selectionStart: 2, selectionEnd: 2 });
      await session.send('Input.insertText', { text: 'é' });
      await session.detach();
      const typed = await waitDump(page, 'the composed letter', (d) => dumpRow(d, 20).includes('José'));
      assert.match(dumpRow(typed, 20), /letras\): José +$/);
    });

    test('two tabs that win at once both keep their win', async () => {
      const ctx = await fresh();
      const [first, second] = await Promise.all([openGame(ctx, server.url), openGame(ctx, server.url)]);
      await Promise.all([startGame(first, 'Uno'), startGame(second, 'Dos')]);
      const [lastFirst, lastSecond] = await Promise.all([clickSecret(first, false), clickSecret(second, false)]);
      await Promise.all([clickPicture(first, ...lastFirst), clickPicture(second, ...lastSecond)]);
      await Promise.all([until('the first win dialog', () => dialogShown(first)),
                         until('the second win dialog', () => dialogShown(second))]);
      await Promise.all([clickPicture(first, ...dialogButtons.best), clickPicture(second, ...dialogButtons.best)]);
      await Promise.all([first, second].map((page) => waitDump(page, 'the best players',
        (d) => d.includes('LOS MEJORES JUGADORES'))));
      await reloadGame(first);
      const list = await listFromTitle(first, 'Tres');
      assert.match(list, /Uno/);
      assert.match(list, /Dos/);
    });

    test('a records lock held by another tab ends the run with code 5 and writes nothing', async () => {
      const ctx = await fresh();
      const holder = await ctx.newPage();
      await holder.goto(`${server.url}notices/README.md`);
      await holder.evaluate(() => {
        navigator.locks.request('/cromadivinata/lista.dat', () => new Promise((release) => {
          window.releaseRecords = release;
        }));
      });
      const page = await openGame(ctx, server.url);
      await winToDialog(page, 'Cinco');
      const started = Date.now();
      await clickPicture(page, ...dialogButtons.best);
      await until('the end of the run', () => exitCode(page), 15000);
      const waited = Date.now() - started;
      assert.equal(await exitCode(page), '5');
      assert.ok(waited >= 4500, `gave up after ${waited} ms`);
      assert.match(await page.$eval('#last-output', (e) => e.textContent), /Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\./);
      assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
      await holder.evaluate(() => window.releaseRecords());
      await reloadGame(page);
      const list = await listFromTitle(page, 'Seis');
      assert.doesNotMatch(list, /Cinco/);
    });

    test('a full quota at the store ends with code 101 and keeps the old table', async () => {
      const page = await openGame(await fresh(), server.url);
      await winToDialog(page, 'Primero');
      await clickPicture(page, ...dialogButtons.again);
      await waitDump(page, 'the next board', (d) => d.endsWith('mode graphics\n'));
      await until('the next board drawn', async () => !(await dialogShown(page)));
      await page.evaluate(() => Module._CromaTestFailSyncs());
      await clickSecret(page);
      await until('the second win dialog', () => dialogShown(page));
      await clickPicture(page, ...dialogButtons.best);
      await until('the end of the run', () => exitCode(page));
      assert.equal(await exitCode(page), '101');
      assert.match(await page.$eval('#last-output', (e) => e.textContent), /Runtime error 101 at/);
      // The end panel's button starts the game again.
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#again')]);
      await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
      const list = await listFromTitle(page, 'Luego');
      assert.equal((list.match(/Primero/g) || []).length, 1);
    });

    test('Alt+Enter and the button beside the picture toggle fullscreen, filling the screen', async () => {
      const page = await openGame(await fresh(), server.url);
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await press(page, 'Enter', ['Alt']);
      await until('fullscreen', () => page.evaluate(() => Boolean(document.fullscreenElement)));
      // Fitted again: most of the limiting side, all of it inside, at a whole
      // factor of device pixels where the page says so.
      const fit = await until('the picture re-fitted', () => page.evaluate(() => {
        const ratio = window.devicePixelRatio;
        const box = document.getElementById('screen').getBoundingClientRect();
        const fill = Math.max(box.width / innerWidth, box.height / innerHeight);
        const factor = Number(document.getElementById('screen').dataset.factor);
        const whole = !Number.isInteger(factor) || Math.round(box.width * ratio) === 640 * factor;
        return fill >= 0.85 && whole && box.left >= 0 && box.top >= 0 && box.right <= innerWidth + 0.01 &&
          box.bottom <= innerHeight + 0.01 ? { fill } : null;
      }));
      assert.ok(fit.fill >= 0.85);
      await press(page, 'Enter', ['Alt']);
      await until('fullscreen left', () => page.evaluate(() => !document.fullscreenElement));
      // The button under the picture does the same.
      await page.click('#fullscreen');
      await until('fullscreen from the button', () => page.evaluate(() => Boolean(document.fullscreenElement)));
      await press(page, 'Enter', ['Alt']);
      await until('fullscreen left again', () => page.evaluate(() => !document.fullscreenElement));
      // The keys went to the page, not to the name being typed.
      const dump = (await gameState(page)).dump;
      assert.match(dumpRow(dump, 20), /letras\): +$/);
    });

    test('a slow load shows the loading notice, and the controls come with the first picture', async () => {
      const page = await (await fresh()).newPage();
      await page.setViewport({ width: 1000, height: 800 });
      await page.goto(`${server.url}slow/`, { waitUntil: 'domcontentloaded' });
      const visible = (id) => page.evaluate((i) => {
        const box = document.getElementById(i).getBoundingClientRect();
        return box.width > 0 && box.height > 0;
      }, id);
      await until('the loading notice', () => visible('loading'), 1400);
      assert.equal(await page.evaluate(() => document.getElementById('progress').tagName), 'PROGRESS');
      assert.equal(await visible('bar'), false);
      assert.equal(await page.evaluate(() => document.body.dataset.firstFrame), undefined);
      await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)), 10000);
      assert.equal(await visible('loading'), false);
      assert.equal(await visible('bar'), true);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    });

    test('the picture holds only palette colours at every whole factor and pixel ratio', async () => {
      const page = await openGame(await fresh(), server.url);
      await startGame(page, 'Ana');
      await clickPicture(page, 575, 25);  // a blue peg in the first slot
      await until('the peg drawn', async () => (await canvasPixel(page, 40, 24)) === 0x0000aa);
      // Alt+C: the accessible colours, drawn at once, and back.
      await press(page, 'KeyC', ['Alt']);
      await until('the accessible blue', async () => (await canvasPixel(page, 40, 24)) === 0x0060dc &&
        (await canvasPixel(page, 575, 25)) === 0x0060dc);
      await press(page, 'KeyC', ['Alt']);
      await until('the standard blue again', async () => (await canvasPixel(page, 40, 24)) === 0x0000aa);
      // Where no whole factor fills most of the screen the picture is sharp at the exact size instead.
      await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
      await until('the sharp fit at 1000x800@1', () =>
        page.evaluate(() => document.getElementById('screen').dataset.factor === '1.5625'));
      const sizes = [[1920, 1080, 1, 2], [1400, 1100, 1.5, 3], [1366, 768, 1.25, 2]];
      for (const [width, height, deviceScaleFactor, factor] of sizes) {
        await page.setViewport({ width, height, deviceScaleFactor });
        await until(`the fit at ${width}x${height}@${deviceScaleFactor}`, () =>
          page.evaluate((f) => document.getElementById('screen').dataset.factor === String(f), factor));
        await sleep(100);
        const shot = await page.screenshot({ encoding: 'base64' });
        const result = await page.evaluate(async (data, colours, f) => {
          const image = new Image();
          image.src = `data:image/png;base64,${data}`;
          await image.decode();
          const ratio = window.devicePixelRatio;
          const box = document.getElementById('screen').getBoundingClientRect();
          const left = Math.round(box.left * ratio);
          const top = Math.round(box.top * ratio);
          const scratch = document.createElement('canvas');
          scratch.width = image.width;
          scratch.height = image.height;
          const context = scratch.getContext('2d');
          context.drawImage(image, 0, 0);
          const data2 = context.getImageData(left, top, 640 * f, 480 * f).data;
          const allowed = new Set(colours);
          let foreign = 0;
          const seen = new Set();
          for (let i = 0; i < data2.length; i += 4) {
            const rgb = (data2[i] << 16) | (data2[i + 1] << 8) | data2[i + 2];
            if (!allowed.has(rgb)) ++foreign;
            seen.add(rgb);
          }
          return { foreign, colours: seen.size, width: Math.round(box.width * ratio), shot: image.width };
        }, shot, palette, factor);
        assert.equal(result.foreign, 0, `${width}x${height}@${deviceScaleFactor}`);
        assert.equal(result.width, 640 * factor);
        assert.ok(result.colours >= 8, `only ${result.colours} colours seen`);
      }
    });
  });
}
