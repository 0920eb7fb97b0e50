// The browser build on phones, tablets and desktops: the picture as large as
// the screen allows and sharp, every control on the screen, taps that land
// where the picture shows its squares, and a whole game played by touch.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import {
  canvasDiffers, canvasPixel, clickPicture, dialogButtons, dialogShown, exitCode, gameState, openGame,
  pictureBox, press, shownAgainstGolden, shownControls, sourceDir, startGame, tapElement, tapPicture, until,
  waitDump,
} from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;

// width x height CSS pixels @ pixel ratio; `whole`, the whole factor of
// device pixels that fills enough of that screen, where one does.
const profiles = [
  { width: 390, height: 844, ratio: 3, touch: true },
  { width: 844, height: 390, ratio: 3, touch: true },
  { width: 360, height: 640, ratio: 2, touch: true, whole: 1 },
  { width: 412, height: 915, ratio: 2.625, touch: true },
  { width: 820, height: 1180, ratio: 2, touch: true },
  { width: 640, height: 360, ratio: 1, touch: false },
  // Smaller than the game's picture in device pixels, where it used to be cut off.
  { width: 600, height: 400, ratio: 1, touch: false },
  { width: 360, height: 640, ratio: 1.5, touch: true },
  { width: 1536, height: 864, ratio: 1.25, touch: false, whole: 2 },
  { width: 1920, height: 1080, ratio: 1, touch: false, whole: 2 },
];
const sized = (width, height) => profiles.find((p) => p.width === width && p.height === height);
const noTouch = 'Firefox under puppeteer emulates no touch screen (no coarse pointer, no touch events)';
const green = [575, 85];  // the green colour square, in picture pixels

let server;
before(async () => {
  server = await serve({ '/': site, '/golden/': `${sourceDir}tests/golden` });
});
after(async () => { await server.close(); });

function viewportOf(browserName, profile) {
  const touch = profile.touch && browserName === 'chromium';
  return { width: profile.width, height: profile.height, deviceScaleFactor: profile.ratio,
           isMobile: touch, hasTouch: touch };
}

// The part of the limiting side that the picture takes, and its box inside the viewport.
async function fillOf(page) {
  const box = await pictureBox(page);
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  const inside = box.x >= -0.01 && box.y >= -0.01 && box.x + box.width <= width + 0.01 &&
    box.y + box.height <= height + 0.01;
  return { fill: Math.max(box.width / width, box.height / height), inside, width, height };
}

async function boardDrawn(page) {
  await until('the whole board drawn', async () =>
    (await canvasDiffers(page, `${server.url}golden/board_start.png`)) === 0, 5000);
}

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name);
    const { fresh } = suite;

    for (const profile of profiles) {
      const label = `${profile.width}x${profile.height}@${profile.ratio}${profile.touch ? ' touch' : ''}`;
      test(`${label}: the picture fills the screen, sharp, with every control on it`, async (t) => {
        const page = await openGame(await fresh(), server.url, { viewport: viewportOf(name, profile) });
        await startGame(page, 'Ana');
        await boardDrawn(page);
        const { fill, inside } = await fillOf(page);
        t.diagnostic(`fill ${(fill * 100).toFixed(1)} %, factor ${await page.$eval('#screen', (e) => e.dataset.factor)}`);
        assert.ok(fill >= 0.85, `the picture takes ${(fill * 100).toFixed(1)} % of the limiting side`);
        assert.ok(inside, 'the picture runs off the screen');
        if (profile.whole) {
          const box = await pictureBox(page);
          assert.equal(Math.round(box.width * profile.ratio), 640 * profile.whole);
        }
        const shown = await shownAgainstGolden(page, `${server.url}golden/board_start.png`);
        assert.equal(shown.wrong, 0, `game pixels off their colour: ${JSON.stringify(shown.firstWrong)}`);
        assert.equal(shown.blurred, 0, `edges blurred over two device pixels: ${JSON.stringify(shown.firstBlurred)}`);
        assert.equal(shown.snapped, 0, `edges moved to whole pixels: ${JSON.stringify(shown.firstSnapped)}`);
        const controls = await shownControls(page);
        assert.deepEqual(controls.map((c) => c.name).sort(),
                         ['Avisos de los tipos de letra', 'download-list', 'fullscreen', 'upload-list']);
        const onScreen = (c) => c.left >= 0 && c.top >= 0 && c.right <= profile.width + 0.01 &&
          c.bottom <= profile.height + 0.01;
        for (const c of controls) assert.ok(onScreen(c), `${c.name} is cut off: ${JSON.stringify(c)}`);
        await t.test('on a touch screen: 44 px controls and a tap that enters a peg',
                     { skip: !profile.touch ? 'not a touch screen' : name !== 'chromium' && noTouch }, async () => {
          assert.ok(await page.evaluate(() => matchMedia('(pointer: coarse)').matches));
          for (const c of controls) assert.ok(c.height >= 44, `${c.name} is ${c.height} px tall`);
          await tapPicture(page, ...green);
          await until('the tapped peg', async () => (await canvasPixel(page, 40, 24)) === 0x00aa00);
        });
        if (!profile.touch || name !== 'chromium') {
          await clickPicture(page, ...green);
          await until('the clicked peg', async () => (await canvasPixel(page, 40, 24)) === 0x00aa00);
        }
        // The store's notice, as it shows when the browser keeps nothing, makes room for itself.
        await page.evaluate(() => {
          const notice = document.getElementById('storage-notice');
          notice.textContent = 'Este navegador no deja guardar la lista de mejores jugadores: puedes jugar, ' +
            'pero tus victorias no se guardarán.';
          notice.hidden = false;
        });
        const withNotice = await until('the controls with the notice', async () => {
          const all = await shownControls(page);
          return all.some((c) => c.name === 'storage-notice') && all.every(onScreen) ? all : null;
        }, 2000).catch(async () => shownControls(page));
        assert.deepEqual(withNotice.filter((c) => !onScreen(c)), []);
        assert.ok((await fillOf(page)).fill >= 0.85);
      });
    }

    test('turning and resizing while playing keeps the fill and the squares under the finger', async () => {
      const [first, ...rest] = [sized(390, 844), sized(844, 390), sized(412, 915), sized(1536, 864)];
      const page = await openGame(await fresh(), server.url, { viewport: viewportOf(name, first) });
      await startGame(page, 'Ana');
      await boardDrawn(page);
      // Blue, green, red, magenta, brown: one square per size, each in the next slot.
      const squares = [[575, 25], [575, 85], [575, 145], [575, 205], [575, 265]];
      const colours = [0x0000aa, 0x00aa00, 0xaa0000, 0xaa00aa, 0xaa5500];
      // The touch setting stays the first one's: changing it would load the page again.
      const { isMobile, hasTouch } = viewportOf(name, first);
      for (const [i, profile] of [first, ...rest].entries()) {
        if (i > 0) await page.setViewport({ ...viewportOf(name, profile), isMobile, hasTouch });
        const { fill, inside } = await until(`the fit at ${profile.width}x${profile.height}`, async () => {
          const f = await fillOf(page);
          return f.width === profile.width && f.height === profile.height && f.inside && f.fill >= 0.85 ? f : null;
        });
        assert.ok(inside && fill >= 0.85);
        await (hasTouch ? tapPicture : clickPicture)(page, ...squares[i]);
        const slot = 40 + i * 47;
        await until(`the peg in slot ${i + 1}`, async () => (await canvasPixel(page, slot, 24)) === colours[i]);
      }
    });

    test('a mouse screen\'s prompt has no touch keys; the cursor stays in its cell at every size', async () => {
      const page = await openGame(await fresh(), server.url, { viewport: viewportOf(name, sized(1920, 1080)) });
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      await page.keyboard.type('Ana');
      await press(page, 'Enter');
      await waitDump(page, 'the final prompt', (d) => d.includes('<Enter>'));
      assert.equal(await page.$eval('#touch-keys', (e) => e.hidden), true);
      for (const profile of profiles) {
        await page.setViewport({ ...viewportOf(name, profile), isMobile: false, hasTouch: false });
        // The underline under column 62 of row 22, in picture pixels, to a tenth of one.
        const at = await until(`the fit at ${profile.width}x${profile.height}`, () => page.evaluate((w) => {
          if (innerWidth !== w) return null;
          const picture = document.getElementById('screen').getBoundingClientRect();
          const box = document.getElementById('cursor').getBoundingClientRect();
          return [(box.left - picture.left) * (640 / picture.width), (box.top - picture.top) * (480 / picture.height),
                  box.width * (640 / picture.width), box.height * (480 / picture.height)];
        }, profile.width));
        const want = [62 * 8, 40 + 22 * 16 + 14, 8, 2];
        assert.ok(at.every((v, i) => Math.abs(v - want[i]) < 0.1), `${JSON.stringify(at)} at ${profile.width}x${profile.height}`);
      }
    });

    test('a whole game by touch alone on a phone, the name typed through the hidden field',
         { skip: name !== 'chromium' && noTouch }, async () => {
      const page = await openGame(await fresh(), server.url, { viewport: viewportOf(name, sized(390, 844)) });
      const keysShown = () => page.$eval('#touch-keys', (e) =>
        (e.hidden ? [] : [...e.querySelectorAll('button')].map((b) => b.textContent)));
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      assert.deepEqual(await keysShown(), []);
      // A tap on the title screen gives the field the focus that raises a phone's keyboard.
      await page.evaluate(() => document.activeElement.blur());
      await tapPicture(page, 320, 300);
      const field = await page.evaluate(() => {
        const e = document.activeElement;
        return { id: e.id, inputMode: e.inputMode, capitalise: e.autocapitalize, correct: e.getAttribute('autocorrect'),
                 enter: e.enterKeyHint };
      });
      assert.deepEqual(field, { id: 'keys', inputMode: 'text', capitalise: 'none', correct: 'off', enter: 'go' });
      // What a phone's keyboard commits, then its Go key.
      const session = await page.createCDPSession();
      await session.send('Input.insertText', { text: 'Tactil' });
      await session.detach();
      await waitDump(page, 'the typed name', (d) => d.includes('letras): Tactil'));
      await press(page, 'Enter');
      await waitDump(page, 'the final prompt', (d) => d.includes('<G>'));
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.offsetTop]), [0, 0, 0]);
      await until('the final prompt\'s keys', async () => (await keysShown()).join() === 'Intro,G');
      assert.equal(await page.$eval('#keys', (e) => e.inputMode), 'none');
      await tapElement(page, '#touch-keys [data-key="G"]');
      await waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
      await until('the list\'s keys', async () => (await keysShown()).join() === 'Intro,S');
      await tapElement(page, '#touch-keys [data-key="Enter"]');
      await waitDump(page, 'the board', (d) => d.endsWith('mode graphics\n'));
      assert.deepEqual(await keysShown(), []);
      await boardDrawn(page);
      const { clicks } = await gameState(page);
      for (const [x, y] of clicks) await tapPicture(page, x, y);
      await until('the win dialog', () => dialogShown(page));
      await tapPicture(page, ...dialogButtons.best);
      // The text screen still holds the first list under the board: this one names the winner.
      const list = await waitDump(page, 'the best players with the win', (d) => d.includes('LOS MEJORES JUGADORES') &&
                                  d.includes('Tactil') && d.endsWith('mode text\n'));
      assert.match(list, /1\.- +Tactil /);
      await until('the list\'s keys', async () => (await keysShown()).join() === 'Intro,S');
      await tapElement(page, '#touch-keys [data-key="S"]');
      await until('the end of the run', () => exitCode(page));
      assert.equal(await exitCode(page), '0');
      // The runtime stops by throwing its ExitStatus: that one is no fault.
      assert.deepEqual(page.cromaErrors.filter((e) => !/ExitStatus/.test(e)), []);
    });
  });
}
