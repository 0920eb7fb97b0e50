// The browser's store of the best-players file under real storage failures in
// Debian's Chromium and Firefox ESR: a full quota, an aborted or stalled
// transaction, storage blocked by the browser's settings and storage cleared
// while a game is on; the list of earlier builds taken over; and the list's
// download and upload, with a file made by the desktop build.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { browserNames, suiteBrowser } from './browsers.mjs';
import {
  clickPicture, clickSecret, dialogButtons, dialogShown, exitCode, listFromTitle, openGame, press,
  sourceDir, until, waitDump, winToDialog,
} from './game.mjs';
import { serve } from './server.mjs';

const site = process.env.CROMADIVINATA_WEB_SITE || `${sourceDir}build/web/site-test`;
// The desktop build's trial tool, which files a result as the game does.
const recordsTrial = process.env.CROMADIVINATA_RECORDS_TRIAL ||
  `${sourceDir}build/default/tests/records_tools/records_trial`;
const notice = 'Este navegador no deja guardar la lista de mejores jugadores: puedes jugar, ' +
  'pero tus victorias no se guardarán.';
// A refused store must reach the game's error path within this, whatever the browser does.
const errorPathLimit_ms = 8000;

let server;
let sideFolder;
before(async () => {
  // A page of the site's origin that is not the game, for the tests' own storage work.
  sideFolder = await mkdtemp(join(tmpdir(), 'cromadivinata-side-'));
  await writeFile(join(sideFolder, 'blank.html'), '<!doctype html><title>side</title>');
  server = await serve({ '/': site, '/side/': sideFolder });
});
after(async () => {
  await server.close();
  await rm(sideFolder, { recursive: true, force: true });
});

// A won game filed and its best-players screen shown; returns the screen's text.
async function winAndList(page, name) {
  await winToDialog(page, name);
  await clickPicture(page, ...dialogButtons.best);
  return waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
}

// From a win dialog to the next board ("Jugar otra vez"), the win filed.
async function playAgain(page) {
  await clickPicture(page, ...dialogButtons.again);
  await waitDump(page, 'the next board', (d) => d.endsWith('mode graphics\n'));
  await until('the next board drawn', async () => !(await dialogShown(page)));
}

// Answers a win dialog whose save the browser refuses: the run must end with
// 101 in seconds.
async function answerRefused(page) {
  const started = Date.now();
  await clickPicture(page, ...dialogButtons.best);
  await until('the end of the run', () => exitCode(page), errorPathLimit_ms + 2000);
  const waited = Date.now() - started;
  assert.equal(await exitCode(page), '101');
  assert.ok(waited < errorPathLimit_ms, `the refused store ended after ${waited} ms`);
  assert.match(await page.$eval('#last-output', (e) => e.textContent), /Runtime error 101 at/);
}

const count = (text, name) => (text.match(new RegExp(`\\b${name}\\b`, 'g')) || []).length;

// "lista.dat" as the game writes it, for fixtures: entries [name, time] at
// positions 1 on, empty ones after them up to position 11.
function listBytes(entries, length = 3120) {
  const bytes = new Uint8Array(length);
  for (let position = 1; position * 260 + 260 <= length; ++position) {
    const [name, time] = entries[position - 1] || ['', 0x7fffffff];
    const at = position * 260;
    bytes[at] = name.length;
    for (let i = 0; i < name.length; ++i) bytes[at + 1 + i] = name.charCodeAt(i);
    new DataView(bytes.buffer).setInt32(at + 256, time, true);
  }
  return bytes;
}

// The download button's file: the page's link is caught before the browser
// saves it, and its bytes read back. Null when no file was offered.
async function download(page) {
  return page.evaluate(async () => {
    let offered = null;
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () { offered = { href: this.href, name: this.download }; };
    try {
      document.getElementById('list-status').hidden = true;
      document.getElementById('download-list').click();
      await new Promise((resolve) => {
        new MutationObserver((_, observer) => { observer.disconnect(); resolve(); })
          .observe(document.getElementById('list-status'), { attributes: true, childList: true });
      });
    } finally {
      HTMLAnchorElement.prototype.click = click;
    }
    const said = document.getElementById('list-status').textContent;
    if (!offered) return { said, bytes: null };
    const bytes = [...new Uint8Array(await (await fetch(offered.href)).arrayBuffer())];
    return { said, name: offered.name, bytes };
  });
}

// Chooses `bytes` as the file of the upload button; resolves with what the page said.
async function upload(page, bytes) {
  const folder = await mkdtemp(join(tmpdir(), 'cromadivinata-upload-'));
  try {
    const file = join(folder, 'lista.dat');
    await writeFile(file, bytes);
    await page.evaluate(() => {
      const status = document.getElementById('list-status');
      if (status) status.textContent = '';
    });
    const input = await page.$('#list-file');
    await input.uploadFile(file);
    return await until('the upload\'s message', () => page.evaluate(() =>
      document.getElementById('list-status')?.textContent || null));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Every read-write transaction of the page aborted from now on, as the
// browser aborts one it cannot commit.
async function abortStores(page) {
  await page.evaluate(() => {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const made = transaction.apply(this, args);
      if (args[1] === 'readwrite') made.abort();
      return made;
    };
  });
}

// Firefox's limit of all storage, in KB: small enough to fill in a moment.
const firefoxLimit = { firefoxPrefs: { 'dom.quotaManager.temporaryStorage.fixedLimit': 10240 } };

// Fills the origin's quota from a database of its own, in pieces of halving
// size until not even a small one fits. Random bytes, which the browser
// cannot compress. Runs in the page.
async function fillQuota() {
  const open = () => new Promise((resolve, reject) => {
    const request = indexedDB.open('filler');
    request.onupgradeneeded = () => request.result.createObjectStore('pieces');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const random = (size) => {
    const bytes = new Uint8Array(size);
    for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, Math.min(size, at + 65536)));
    return bytes;
  };
  let key = 0;
  for (let size = 1 << 20; size >= 256;) {
    // A connection that met the quota takes no more writes in Firefox: one for each.
    const db = await open();
    const stored = await new Promise((resolve) => {
      const transaction = db.transaction('pieces', 'readwrite');
      transaction.objectStore('pieces').put(random(size), key++);
      transaction.oncomplete = () => resolve(true);
      transaction.onabort = () => resolve(false);
    });
    db.close();
    if (!stored) size /= 2;
  }
}

async function sideTab(context) {
  const page = await context.newPage();
  await page.goto(`${server.url}side/blank.html`);
  return page;
}

for (const name of browserNames) {
  describe(name, () => {
    const suite = suiteBrowser(name, firefoxLimit);
    const { fresh } = suite;

    // Each case: `refuse(page, side)` makes the browser refuse the next store
    // of a game that has filed one win already, `allow(page, side)` lifts it
    // again; `side` is a tab of the site's origin opened before the game.
    const refusals = [
      {
        what: 'a full quota',
        async refuse(page, side) {
          // A quota of the origin's own (Chromium's override, which holds only
          // when set before the origin stores anything; Firefox's fixed limit
          // of all storage, set at its start), filled from another database.
          await side.evaluate(fillQuota);
        },
        async allow(page, side) {
          await side.evaluate(() => new Promise((resolve, reject) => {
            const request = indexedDB.deleteDatabase('filler');
            request.onsuccess = resolve;
            request.onerror = () => reject(request.error);
          }));
        },
      },
      { what: 'an aborted transaction', refuse: abortStores, async allow() {} },
      {
        what: 'a store that does not complete in time',
        async refuse(page, side) {
          // The side tab keeps a read-write transaction on the list's store
          // going, so that the game's store waits behind it.
          await side.evaluate(() => new Promise((resolve, reject) => {
            const request = indexedDB.open('cromadivinata');
            request.onerror = () => reject(request.error);
            request.onsuccess = () => {
              const files = request.result.transaction('files', 'readwrite').objectStore('files');
              window.holding = true;
              const again = () => { if (window.holding) files.get('probe').onsuccess = again; };
              again();
              resolve();
            };
          }));
        },
        async allow(page, side) {
          await side.evaluate(() => { window.holding = false; });
        },
      },
    ];
    for (const refusal of refusals) {
      test(`${refusal.what} ends the win with 101 in seconds; the list stays whole and another tab saves`,
        async () => {
          const ctx = await fresh();
          const side = await ctx.newPage();
          if (name === 'chromium') {
            const session = await side.createCDPSession();
            await session.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin,
                                                                   quotaSize: 2 << 20 });
            await session.detach();
          }
          await side.goto(`${server.url}side/blank.html`);
          const page = await openGame(ctx, server.url);
          await winToDialog(page, 'Primero');
          await playAgain(page);
          await refusal.refuse(page, side);
          await clickSecret(page);
          await until('the second win dialog', () => dialogShown(page));
          await answerRefused(page);
          await refusal.allow(page, side);
          // The ended tab holds no lock: another one files its win at once.
          const second = await openGame(ctx, server.url);
          const list = await winAndList(second, 'Tercero');
          assert.equal(count(list, 'Primero'), 1);
          assert.equal(count(list, 'Tercero'), 1);
          assert.equal(await exitCode(second), null);
        });
    }

    test('storage cleared while a game is on: the win starts a new list, and the tab saves again', async () => {
      const ctx = await fresh();
      const page = await openGame(ctx, server.url);
      await winToDialog(page, 'Antes');
      await playAgain(page);
      if (name === 'chromium') {
        const session = await page.createCDPSession();
        await session.send('Storage.clearDataForOrigin', { origin: new URL(server.url).origin,
                                                           storageTypes: 'all' });
        await session.detach();
      } else {
        const side = await sideTab(ctx);
        await side.evaluate(() => new Promise((resolve, reject) => {
          const request = indexedDB.deleteDatabase('cromadivinata');
          request.onsuccess = resolve;
          request.onerror = () => reject(request.error);
        }));
        await side.close();
      }
      await clickSecret(page);
      await until('the win dialog', () => dialogShown(page));
      await playAgain(page);
      await clickSecret(page);
      await until('the next win dialog', () => dialogShown(page));
      await clickPicture(page, ...dialogButtons.best);
      const list = await waitDump(page, 'the best players', (d) => d.includes('LOS MEJORES JUGADORES'));
      assert.equal(await exitCode(page), null);
      assert.equal(count(list, 'Antes'), 2);  // the name of both later wins: the first is gone
      const other = await openGame(ctx, server.url);
      assert.equal(count(await listFromTitle(other), 'Antes'), 2);
    });

    test('a list of the earlier builds\' file system is taken over', async () => {
      const ctx = await fresh();
      const side = await sideTab(ctx);
      const earlier = listBytes([['Veterana', 300], ['Antigua', 5000]]);
      await side.evaluate((contents) => new Promise((resolve, reject) => {
        const request = indexedDB.open('/cromadivinata', 21);
        request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const files = db.transaction('FILE_DATA', 'readwrite');
          files.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o40777 }, '/cromadivinata');
          files.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666,
                                               contents: new Uint8Array(contents) }, '/cromadivinata/lista.dat');
          files.oncomplete = () => { db.close(); resolve(); };
          files.onerror = () => reject(files.error);
        };
      }), [...earlier]);
      const page = await openGame(ctx, server.url);
      const list = await listFromTitle(page);
      assert.match(list, /1\.- {2}Veterana .*\n.*\n.*2\.- {2}Antigua /);
      await page.reload({ waitUntil: 'load' });
      await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
      const filed = await winAndList(page, 'Nueva');
      assert.match(filed, /Veterana/);
      assert.match(filed, /Nueva/);
    });

    test('the list downloads as the game writes it; with no list the page says so', async () => {
      const ctx = await fresh();
      const page = await openGame(ctx, server.url);
      const none = await download(page);
      assert.equal(none.bytes, null);
      assert.equal(none.said, 'Todavía no hay lista de mejores jugadores que descargar.');
      // The best-players screen with no list makes an empty file, as the desktop game does.
      await listFromTitle(page);
      const side = await sideTab(ctx);
      const stored = await side.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open('cromadivinata');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const read = request.result.transaction('files').objectStore('files').get('/cromadivinata/lista.dat');
          read.onsuccess = () => resolve(read.result === undefined ? 'none' : [...read.result]);
        };
      }));
      assert.deepEqual(stored, []);
      assert.equal((await download(page)).said, 'Todavía no hay lista de mejores jugadores que descargar.');
      await page.reload({ waitUntil: 'load' });
      await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
      await winAndList(page, 'Bajada');
      const got = await download(page);
      assert.equal(got.said, 'Lista descargada.');
      assert.equal(got.name, 'lista.dat');
      assert.equal(got.bytes.length, 3120);
      const time = new DataView(new Uint8Array(got.bytes).buffer).getInt32(260 + 256, true);
      assert.deepEqual(got.bytes, [...listBytes([['Bajada', time]])]);
    });

    test('a list made by the desktop build downloads and uploads byte for byte; one the game would refuse is refused',
      { skip: !existsSync(recordsTrial) && `the desktop build's ${recordsTrial} is not built` }, async () => {
      const page = await openGame(await fresh(), server.url);
      await winAndList(page, 'Bajada');
      const got = await download(page);
      const time = new DataView(new Uint8Array(got.bytes).buffer).getInt32(260 + 256, true);
      const folder = await mkdtemp(join(tmpdir(), 'cromadivinata-desktop-'));
      try {
        // The desktop build's file for the same win is the same file.
        execFileSync(recordsTrial, ['save', 'Bajada', String(time)], { cwd: folder });
        assert.deepEqual(got.bytes, [...(await readFile(join(folder, 'lista.dat')))]);
        // A list of the desktop game, uploaded, is the list the game shows.
        await rm(join(folder, 'lista.dat'));
        execFileSync(recordsTrial, ['save', 'Escritorio', '1234'], { cwd: folder });
        execFileSync(recordsTrial, ['save', 'Ventanas', '99'], { cwd: folder });
        const desktop = await readFile(join(folder, 'lista.dat'));
        assert.equal(await upload(page, desktop), 'Lista cargada.');
        await press(page, 'KeyS');  // leave the list: the run ends
        await page.reload({ waitUntil: 'load' });
        await until('the page ready', () => page.evaluate(() => Boolean(document.body.dataset.ready)));
        const list = await listFromTitle(page);
        assert.match(list, /1\.- {2}Ventanas .*\n.*\n.*2\.- {2}Escritorio/);
        assert.doesNotMatch(list, /Bajada/);
        assert.deepEqual((await download(page)).bytes, [...desktop]);

        // Files that the game would refuse are refused, and the list is kept.
        for (const length of [300, 3119]) {
          const said = await upload(page, desktop.subarray(0, length));
          assert.match(said, /^Ese archivo no es una lista de mejores jugadores que el juego pueda leer/,
                       `${length} bytes`);
          assert.deepEqual((await download(page)).bytes, [...desktop], `after ${length} bytes`);
        }
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
    });
  });
}

// Storage that the browser's settings block for the site: the page says so
// before the first game, and a win takes the error path.
const blocked = {
  chromium: { chromiumPreferences: { profile: { default_content_setting_values: { cookies: 2 } } } },
  firefox: { firefoxPrefs: { 'network.cookie.cookieBehavior': 2 } },
};
for (const name of browserNames) {
  describe(`${name} with storage blocked`, () => {
    const suite = suiteBrowser(name, blocked[name]);

    test('the page says so before the first game, and a win ends with 101 in seconds', async () => {
      const page = await openGame(suite.browser.defaultBrowserContext(), server.url);
      await waitDump(page, 'the name prompt', (d) => d.includes(' waiting\nmode text'));
      const shown = await until('the storage notice', () => page.evaluate(() => {
        const element = document.getElementById('storage-notice');
        return element.hidden ? null : element.textContent;
      }));
      assert.equal(shown, notice);
      await winToDialog(page, 'Nadie');
      await answerRefused(page);
    });
  });
}
