// The browser build as an app: nothing of it before the first frame, the game
// played with the server gone (from a sub-path), a new build over an old one,
// Chromium's own installability check, and the font notices as a page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, symlink, unlink, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import {
  clickPicture, clickSecret, dialogButtons, dialogShown, listFromTitle, openGame, reloadGame,
  sourceDir, startGame, until, waitDump,
} from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;

// Resolves to the scope of the page's worker once it is active, that is once
// its cache holds the whole build.
const workerReady = (page) => page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.scope));

// A copy of the site whose page, script and wasm each carry `mark`, with its
// worker written again by the build's own step, as a later build would be.
async function markedBuild(folder, mark) {
  await cp(site, folder, { recursive: true, filter: (path) => !/\.(gz|br)$/.test(path) });
  const page = join(folder, 'index.html');
  await writeFile(page, (await readFile(page, 'utf8'))
    .replace('<head>', `<head>\n<meta name="croma-build" content="${mark}">`));
  const script = join(folder, 'cromadivinata.js');
  await writeFile(script, `${await readFile(script, 'utf8')}\nglobalThis.cromaBuildScript = '${mark}';\n`);
  // A custom section, which the wasm's own code ignores.
  const wasm = join(folder, 'cromadivinata.wasm');
  const name = Buffer.from('croma-build');
  const payload = Buffer.from(mark);
  await writeFile(wasm, Buffer.concat([await readFile(wasm),
    Buffer.from([0, 1 + name.length + payload.length, name.length]), name, payload]));
  execFileSync('cmake', [`-DSITE=${folder}`, '-P', `${sourceDir}cmake/WebWorker.cmake`]);
}

// Which build the page, its script and its wasm came from, or null while a
// page is being replaced.
async function marks(page) {
  try {
    return await page.evaluate(async () => {
      if (!document.body?.dataset.ready) return null;
      const wasm = WebAssembly.Module.customSections(await window.cromaProgram, 'croma-build');
      return [document.querySelector('meta[name="croma-build"]')?.content ?? null,
              globalThis.cromaBuildScript ?? null, wasm.length ? new TextDecoder().decode(wasm[0]) : null];
    });
  } catch {
    return null;
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name);
    const { fresh } = suite;

    test('the worker, the manifest and the icons are asked for only after the first frame', async () => {
      const requests = [];
      // A slow wasm puts the first frame well after anything the page's head would ask for.
      const server = await serve({ '/': site }, { requests, delays: { '/cromadivinata.wasm': 1500 } });
      try {
        const page = await openGame(await fresh(), server.url);
        assert.equal(await workerReady(page), server.url);
        const firstFrame_ms = await page.evaluate(() => performance.timeOrigin +
                                                        Number(document.body.dataset.firstFrame));
        const app = requests.filter(({ path }) => /^\/(sw\.js|manifest\.webmanifest|icons\/)/.test(path));
        const asked = new Set(app.map(({ path }) => path));
        for (const path of ['/sw.js', '/manifest.webmanifest', '/icons/icon-192.png']) assert.ok(asked.has(path), path);
        const early = app.filter(({ time_ms }) => time_ms < firstFrame_ms);
        assert.deepEqual(early, []);
        const icon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
        assert.equal(icon, `${server.url}icons/icon-192.png`);
      } finally {
        await server.close();
      }
    });

    test('from a sub-path, after a first visit the game loads, wins and keeps its list with the server gone',
         async () => {
      const server = await serve({ '/juegos/croma/': site });
      const url = `${server.url}juegos/croma/`;
      const page = await openGame(await fresh(), url);
      assert.equal(await workerReady(page), url);
      await server.close();

      await reloadGame(page);
      assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
      await startGame(page, 'Sin Red');
      await clickSecret(page);
      await until('the win dialog', () => dialogShown(page));
      await clickPicture(page, ...dialogButtons.best);
      const list = await waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
      assert.match(list, /Sin Red/);

      await reloadGame(page);
      assert.match(await listFromTitle(page, 'Otra Vez'), /Sin Red/);
      // The notices are there offline too.
      const notices = await page.goto(`${url}notices/`);
      assert.equal(notices.status(), 200);
      assert.match(await page.title(), /Avisos/);
    });

    test('a new build replaces the old one whole at a reload, and a half-published one is refused',
         async () => {
      const folder = await mkdtemp(join(tmpdir(), 'cromadivinata-builds-'));
      const current = join(folder, 'current');
      const publish = async (build) => {
        await unlink(current).catch(() => {});
        await symlink(join(folder, build), current);
      };
      await markedBuild(join(folder, 'a'), 'A');
      await markedBuild(join(folder, 'b'), 'B');
      // The new worker and page beside the old wasm: a server half-way through publishing.
      await cp(join(folder, 'b'), join(folder, 'half'), { recursive: true });
      await cp(join(folder, 'a', 'cromadivinata.wasm'), join(folder, 'half', 'cromadivinata.wasm'));
      await publish('a');
      const server = await serve({ '/': current }, { encodings: [] });
      try {
        const page = await openGame(await fresh(), server.url);
        await workerReady(page);
        assert.deepEqual(await marks(page), ['A', 'A', 'A']);
        const oldCaches = await cacheNames(page);
        assert.equal(oldCaches.length, 1);

        await publish('half');
        const refused = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration.update();
          const worker = registration.installing || registration.waiting;
          if (!worker) return 'no new worker';
          if (worker.state !== 'installing') return worker.state;
          return new Promise((resolve) => worker.addEventListener('statechange', () => {
            if (worker.state !== 'installing') resolve(worker.state);
          }));
        });
        assert.equal(refused, 'redundant');
        await reloadGame(page);
        assert.deepEqual(await marks(page), ['A', 'A', 'A']);
        assert.deepEqual(await cacheNames(page), oldCaches);

        await publish('b');
        // This load is still the old build's, whole; it finds the new worker, which waits.
        await reloadGame(page);
        assert.deepEqual(await marks(page), ['A', 'A', 'A']);
        await until('the new worker installed', () => page.evaluate(async () =>
          (await navigator.serviceWorker.getRegistration()).waiting !== null), 20000);
        await page.reload();
        const seen = await until('the new build', async () => {
          const now = await marks(page);
          return now && now[0] === 'B' ? now : null;
        }, 20000);
        assert.deepEqual(seen, ['B', 'B', 'B']);
        const version = /version: '([0-9a-f]+)'/.exec(await readFile(join(folder, 'b', 'sw.js'), 'utf8'))[1];
        const now = await cacheNames(page);
        assert.equal(now.length, 1);
        assert.ok(now[0].endsWith(version), now[0]);
      } finally {
        await server.close();
        await rm(folder, { recursive: true, force: true });
      }
    });

    test('Chromium finds nothing that keeps the page from being installed, from a sub-path',
         { skip: name !== 'chromium' && 'Page.getInstallabilityErrors is a DevTools call that only Chromium has' },
         async () => {
      const server = await serve({ '/juegos/croma/': site });
      const url = `${server.url}juegos/croma/`;
      try {
        // Not in a context of its own: Chromium installs nothing from an incognito one.
        const page = await openGame(suite.browser.defaultBrowserContext(), url);
        await workerReady(page);
        const session = await page.createCDPSession();
        const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const { errors, data, manifest } = await session.send('Page.getAppManifest');
        assert.deepEqual(errors, []);
        // The app is the sub-path's, not the whole origin's.
        assert.deepEqual([manifest.startUrl, manifest.scope, manifest.id], [url, url, url]);
        assert.deepEqual(manifest.icons.map((icon) => [icon.url, icon.sizes]),
                         [[`${url}icons/icon-192.png`, '192x192'], [`${url}icons/icon-512.png`, '512x512'],
                          [`${url}icons/icon-maskable-512.png`, '512x512']]);
        const raw = JSON.parse(data);
        assert.equal(raw.lang, 'es');
        assert.deepEqual(raw.icons.map((icon) => icon.purpose), ['any', 'any', 'maskable']);
        await session.detach();
        // A launcher may keep only the circle of 80 % of the maskable icon: the pegs are all inside it.
        const outside = await page.evaluate(async () => {
          const image = new Image();
          image.src = 'icons/icon-maskable-512.png';
          await image.decode();
          const canvas = new OffscreenCanvas(512, 512);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, 512, 512).data;
          let lit = 0;
          let out = 0;
          for (let y = 0; y < 512; ++y) {
            for (let x = 0; x < 512; ++x) {
              const i = (y * 512 + x) * 4;
              if (pixels[i] + pixels[i + 1] + pixels[i + 2] === 0) continue;
              ++lit;
              if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512) ++out;
            }
          }
          return { lit, out };
        });
        assert.ok(outside.lit > 512 * 512 / 8, `only ${outside.lit} pixels of the art show`);
        assert.equal(outside.out, 0);
      } finally {
        await server.close();
      }
    });

    test('the notices are a Spanish page in UTF-8 whatever the server says, with the licences as they are',
         async () => {
      // A server that names no charset, as many do for .html.
      const server = createServer(async (request, response) => {
        const file = join(site, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        try {
          const body = await readFile(file.endsWith('/') ? join(file, 'index.html') : file);
          response.writeHead(200, { 'Content-Type': file.endsWith('/') ? 'text/html' : 'text/plain' }).end(body);
        } catch {
          response.writeHead(404).end();
        }
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      try {
        const page = await (await fresh()).newPage();
        const response = await page.goto(`http://127.0.0.1:${server.address().port}/notices/`);
        assert.equal(response.headers()['content-type'], 'text/html');
        const seen = await page.evaluate(() => ({
          charset: document.characterSet, lang: document.documentElement.lang, title: document.title,
          text: document.body.innerText, licences: [...document.querySelectorAll('pre')].map((p) => p.textContent),
        }));
        assert.equal(seen.charset, 'UTF-8');
        assert.equal(seen.lang, 'es');
        assert.equal(seen.title, 'Avisos de los tipos de letra — Cromadivinata');
        assert.match(seen.text, /De dónde vienen los tipos de letra/);
        assert.match(seen.text, /las compone nuestra herramienta/);
        const want = await Promise.all(['console-data.copyright', 'hershey-fonts.copyright', 'GPL-2']
          .map((file) => readFile(join(site, 'notices', file), 'utf8')));
        assert.deepEqual(seen.licences, want);
        await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= 390, `the page is ${wide} px wide on a phone`);
      } finally {
        server.closeAllConnections();
        await new Promise((resolve) => server.close(resolve));
      }
    });
  });
}
