// Keys only in Chromium and Firefox ESR: a win and a loss leave the list a
// mouse game leaves, with no pointer event; the keys' outline beside the
// mouse; and what a screen reader finds in the page's accessibility tree.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import {
  canvasDiffers, clickPicture, clickSecret, dialogButtons, dialogShown, exitCode, gameState, openGame,
  golden, pictureBox, press, pressKeypadDigit, sleep, sourceDir, startGame, until, waitDump,
} from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;
const clock = [9, 30, 0, 0];

let server;
before(async () => { server = await serve({ '/': site, '/golden/': `${sourceDir}tests/golden` }); });
after(async () => { await server.close(); });

// The key of a board click: 0 for "Vacio", else the palette square's number.
const keyOfClick = ([x, y]) => (x < 550 ? '0' : String((y - 25) / 60 + 1));
const blueSquare = [575, 25];

// The stored "lista.dat", as bytes.
async function listBytes(page) {
  return page.evaluate(async () => Array.from((await window.cromaStore.load('/cromadivinata/lista.dat')) || []));
}

// Counts the pointer events the page sees, from before the game loads.
function countPointerEvents() {
  window.cromaPointerEvents = 0;
  for (const type of ['pointerdown', 'pointerup', 'pointermove', 'mousedown', 'mousemove']) {
    window.addEventListener(type, () => { window.cromaPointerEvents += 1; }, true);
  }
}
async function countPointer(page) {
  return page.evaluate(() => window.cromaPointerEvents);
}

// How each game is played and left: by the mouse, or by keys in several ways.
const games = [
  {
    name: 'a win',
    async mouse(page) {
      await clickSecret(page);
      await until('the win dialog', () => dialogShown(page));
      await clickPicture(page, ...dialogButtons.leave);
    },
    // The secret with the main row's digits and the keypad's, then S.
    async keys(page) {
      const { clicks } = await gameState(page);
      for (const [i, click] of clicks.entries()) {
        const key = keyOfClick(click);
        await (i % 2 ? pressKeypadDigit(page, key) : press(page, key));
      }
      await until('the win dialog', () => dialogShown(page));
      await press(page, 's');
    },
  },
  {
    name: 'a loss',
    async mouse(page) {
      for (let i = 0; i < 50; ++i) await clickPicture(page, ...blueSquare);
      await until('the loss dialog', () => dialogShown(page));
      await clickPicture(page, ...dialogButtons.leave);
    },
    // Blue five times a try: by its key, and by the selection (Down, then
    // Enter and Space); then Enter before any selection does nothing, and
    // Shift+Tab and Enter press "Salir".
    async keys(page) {
      for (let i = 0; i < 9; ++i) for (let j = 0; j < 5; ++j) await press(page, '1');
      await press(page, 'ArrowDown');
      for (const key of ['Enter', ' ', 'Enter', ' ', 'Enter']) await press(page, key);
      await until('the loss dialog', () => dialogShown(page));
      await press(page, 'Enter');
      await sleep(300);
      assert.ok(await dialogShown(page), 'Enter with no selection pressed a button');
      await press(page, 'Tab', ['Shift']);
      await press(page, 'Enter');
    },
  },
];

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name);

    async function play(game, how) {
      const context = await suite.browser.createBrowserContext();
      const gamePage = await openGame(context, server.url, { clock, init: countPointerEvents });
      await startGame(gamePage, 'Teclas');
      const { clicks } = await gameState(gamePage);
      if (game.name === 'a loss') assert.ok(clicks.some((c) => keyOfClick(c) !== '1'), 'the secret is all blue');
      await game[how](gamePage);
      await until('the end of the run', async () => (await exitCode(gamePage)) !== null);
      const result = { bytes: await listBytes(gamePage), pointer: await countPointer(gamePage) };
      await context.close();
      return result;
    }

    for (const game of games) {
      test(`${game.name} played with keys only leaves the list the mouse leaves`, async () => {
        const mouse = await play(game, 'mouse');
        const keys = await play(game, 'keys');
        assert.ok(mouse.pointer > 0);
        assert.equal(keys.pointer, 0, 'a pointer event reached the page');
        if (game.name === 'a win') assert.ok(keys.bytes.length > 0, 'no win filed');
        assert.deepEqual(keys.bytes, mouse.bytes);
      });
    }

    test('Tab leaves a text screen; Escape leaves the board, Tab comes back to it', async () => {
      const context = await suite.browser.createBrowserContext();
      const page = await openGame(context, server.url, { clock });
      const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
      await waitDump(page, 'the name prompt', (dump) => dump.includes(' waiting\nmode text'));
      await press(page, 'Tab');
      assert.equal(await focused(), 'fullscreen');
      await press(page, 'Tab', ['Shift']);
      assert.equal(await focused(), 'keys');
      await startGame(page, 'Foco');
      assert.equal(await focused(), 'screen');
      await press(page, 'Escape');
      assert.equal(await focused(), 'fullscreen');
      await press(page, 'Tab', ['Shift']);
      assert.equal(await focused(), 'screen');
      await press(page, '3');  // the canvas has the focus again: a key chooses
      await until('the first peg', async () => (await canvasDiffers(page, `${server.url}golden/board_start.png`)) > 0);
      await context.close();
    });

    test('the outline shows after keys and goes with the pointer, the picture otherwise the golden one', async () => {
      const context = await suite.browser.createBrowserContext();
      const page = await openGame(context, server.url, { clock });
      await startGame(page, 'Mezcla');
      const box = await pictureBox(page);
      const move = (x, y) => page.mouse.move(box.x + (x * box.width) / 640, box.y + (y * box.height) / 480);
      const differs = () => canvasDiffers(page, `${server.url}golden/board_start.png`);
      const steps = [
        ['key', 'Enter', false],  // nothing selected yet: nothing drawn
        ['key', 'ArrowDown', true],
        ['pointer', [300, 200], false],
        ['key', 'ArrowDown', true],  // shown again where it was, and it stays
        ['pointer', [310, 210], false],
        ['key', 'Tab', true],
        // A move where the pointer already stands, as Chromium sends after a
        // change of layout or focus, is no use of the pointer.
        ['pointer', [310, 210], true],
        ['pointer', [100, 100], false],
      ];
      for (const [kind, what, outline] of steps) {
        if (kind === 'key') await press(page, what);
        else await move(...what);
        const label = `${kind} ${what}`;
        if (outline) await until(`the outline after ${label}`, async () => (await differs()) > 0);
        else await until(`the golden board after ${label}`, async () => (await differs()) === 0);
        await sleep(300);  // the browser's own events since change nothing
        assert.equal((await differs()) > 0, outline, label);
      }
      await context.close();
    });

    test('the accessibility tree reads the game in order, each line once', async (t) => {
      const context = await suite.browser.createBrowserContext();
      const page = await openGame(context, server.url, { clock });
      const canvasNode = await page.accessibility.snapshot({ root: await page.$('#screen') }).catch(() => null);
      if (!canvasNode) {
        t.skip(`${name} gives puppeteer no accessibility tree`);
        await context.close();
        return;
      }
      assert.equal(canvasNode.name, 'Cromadivinata');
      assert.equal(canvasNode.role, 'application');
      assert.match(canvasNode.description, /Escape deja el juego/);
      await startGame(page, 'Lectora');
      const { clicks } = await gameState(page);
      for (const click of clicks) await press(page, keyOfClick(click));
      await until('the win dialog', () => dialogShown(page));
      await press(page, 'ArrowRight');
      const said = await until('the selected button', async () => {
        const region = await page.accessibility.snapshot({ root: await page.$('#narration'), interestingOnly: false });
        const lines = [];
        const walk = (node) => {
          // A line's leading spaces are layout, which the tree drops.
          if (node.role === 'StaticText' || node.role === 'text leaf') lines.push(node.name.trim());
          else for (const child of node.children || []) walk(child);
        };
        walk(region);
        return lines.at(-1) === 'Volver a jugar, tecla V' ? lines : null;
      });
      const told = (await golden('narration.txt')).split('\n');
      const colours = ['vacío', 'azul', 'verde', 'rojo', 'morado', 'café', 'amarillo', 'rosa', 'gris'];
      const tried = clicks.map((click) => colours[Number(keyOfClick(click))]);
      const want = [
        ...told.slice(0, told.indexOf('Escribe tu nombre (Maximo 8 letras):') + 1),
        'Lectora',
        told.find((line) => line.startsWith('Presiona <Enter>')),
        ...told.filter((line) => /^(Tablero|Teclas|Las flechas)/.test(line)).slice(0, 3),
        ...tried.map((colour, i) => `Espacio ${i + 1}: ${colour}`),
        `Intento 1: ${tried.join(', ')}. 5 negras, 0 blancas.`,
        '¡¡¡GANASTE!!!',
        'Resolviste el problema en 1 oportunidad',
        told.find((line) => line.startsWith('Botones:')),
        'Volver a jugar, tecla V',
      ];
      let from = 0;
      for (const line of want.map((l) => l.trim())) {
        const at = said.indexOf(line, from);
        assert.ok(at >= 0, `"${line}" not read after "${said[from - 1]}"`);
        assert.equal(said.lastIndexOf(line), at, `"${line}" read twice`);
        from = at + 1;
      }
      // The end panel is text in the page, told as a status.
      await press(page, 's');
      await until('the end of the run', async () => (await exitCode(page)) !== null);
      const ended = await page.accessibility.snapshot({ root: await page.$('#ended'), interestingOnly: false });
      assert.equal(ended.role, 'status');
      assert.match(JSON.stringify(ended), /Fin del programa/);
      await context.close();
    });
  });
}
