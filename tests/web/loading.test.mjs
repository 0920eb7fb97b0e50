// Loads of the browser build that cannot end in a game: the program's script
// or wasm missing or broken, a browser too old, a load that takes too long.
// Each must end in a Spanish notice with the browser's own words and a way to
// try again, never in an endless "Cargando…".
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import { sourceDir, until } from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;

// What each broken copy of the site lacks, and how it is mended again.
const breakages = [
  { name: 'the program\'s script missing', kind: 'script', file: 'cromadivinata.js', damage: null,
    why: /El servidor no tiene el archivo cromadivinata\.js\./, detail: /cromadivinata\.js: 404/ },
  { name: 'the program\'s script failing', kind: 'script', file: 'cromadivinata.js',
    damage: () => Buffer.from('throw new Error("roto");\n'), why: /Falló al arrancar\./, detail: /roto/ },
  { name: 'the wasm missing', kind: 'wasm', file: 'cromadivinata.wasm', damage: null,
    why: /El servidor no tiene el archivo cromadivinata\.wasm\./, detail: /cromadivinata\.wasm: 404/ },
  // The browser's own words for a cut wasm differ: Chromium's CompileError,
  // Firefox's "InternalError: out of memory".
  { name: 'the wasm cut short', kind: 'wasm', file: 'cromadivinata.wasm',
    damage: (bytes) => bytes.subarray(0, Math.floor(bytes.length / 2)),
    why: /cromadivinata\.wasm llegó incompleto o dañado\./, detail: /^.+\ncromadivinata\.wasm: 200/ },
];

let folder;
let server;
let slowServer;
before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'cromadivinata-loading-'));
  await cp(site, folder, { recursive: true });
  server = await serve({ '/': folder });
  slowServer = await serve({ '/': site }, { delays: { '/cromadivinata.wasm': 21000 } });
});
after(async () => {
  await server.close();
  await slowServer.close();
  await rm(folder, { recursive: true, force: true });
});

// Takes `file` and its compressed copies out of the served folder, or puts
// the damaged bytes in their place; gives back the mend.
async function breakFile(file, damage) {
  const saved = {};
  for (const name of [file, `${file}.gz`, `${file}.br`]) {
    saved[name] = await readFile(join(folder, name));
    await rm(join(folder, name));
  }
  if (damage) await writeFile(join(folder, file), damage(saved[file]));
  return async () => {
    for (const [name, bytes] of Object.entries(saved)) await writeFile(join(folder, name), bytes);
  };
}

async function failure(page) {
  return page.evaluate(() => {
    const shown = (id) => document.getElementById(id).getClientRects().length > 0;
    return { kind: document.body.dataset.loadFailed ?? null, panel: shown('failed'), loading: shown('loading'),
             what: document.getElementById('failed-what').textContent,
             detail: document.getElementById('failed-detail').textContent,
             retry: shown('retry') };
  });
}

const ready = (page) => page.evaluate(() => Boolean(document.body.dataset.ready));

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name);
    const freshPage = async () => {
      const context = await suite.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 800, height: 600 });
      return page;
    };

    for (const breakage of breakages) {
      test(`${breakage.name}: the page says so, and trying again once mended plays`, async () => {
        const mend = await breakFile(breakage.file, breakage.damage);
        let page;
        try {
          page = await freshPage();
          await page.goto(server.url, { waitUntil: 'load' });
          await until('the notice of the failed load', async () => (await failure(page)).kind, 5000);
        } finally {
          await mend();
        }
        const seen = await failure(page);
        assert.equal(seen.kind, breakage.kind);
        assert.deepEqual([seen.panel, seen.loading, seen.retry], [true, false, true]);
        assert.match(seen.what, /^No se pudo cargar el programa del juego\. /);
        assert.match(seen.what, breakage.why);
        assert.match(seen.detail, breakage.detail);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'retry');
        await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#retry')]);
        await until('the game after trying again', () => ready(page));
        await page.browserContext().close();
      });
    }

    // What the page needs, taken away before it loads.
    const missing = [
      ['AbortSignal.timeout', () => { delete AbortSignal.timeout; }],
      ['WebAssembly', () => { delete window.WebAssembly; }],
    ];
    for (const [feature, remove] of missing) {
      test(`a browser without ${feature} says so instead of loading`, async () => {
        const page = await freshPage();
        await page.evaluateOnNewDocument(remove);
        await page.goto(server.url, { waitUntil: 'load' });
        const seen = await until('the notice of an old browser', async () => {
          const f = await failure(page);
          return f.kind ? f : null;
        }, 5000);
        assert.equal(seen.kind, 'browser');
        assert.match(seen.what, /Este navegador es demasiado antiguo/);
        assert.equal(seen.detail, `Le falta: ${feature}`);
        assert.deepEqual([seen.panel, seen.loading], [true, false]);
        await page.browserContext().close();
      });
    }

    test('a load over 20 s says so, and the game still comes if the program arrives', async () => {
      const page = await freshPage();
      const started = Date.now();
      await page.goto(slowServer.url, { waitUntil: 'domcontentloaded' });
      await until('the notice of a slow load', async () => (await failure(page)).kind, 25000);
      const waited = Date.now() - started;
      assert.ok(waited >= 19500 && waited < 21000, `the notice came after ${waited} ms`);
      const seen = await failure(page);
      assert.equal(seen.kind, 'slow');
      assert.match(seen.what, /tarda demasiado/);
      assert.deepEqual([seen.panel, seen.loading, seen.retry], [true, false, true]);
      await until('the game once the program came', () => ready(page), 10000);
      assert.deepEqual((await failure(page)).panel, false);
      await page.browserContext().close();
    });
  });
}
