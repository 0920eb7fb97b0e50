// Debian's Chromium (headless) and Firefox ESR, driven by puppeteer-core.
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

export const browserNames = (process.env.CROMADIVINATA_BROWSERS || 'chromium firefox')
  .split(/[\s,]+/).filter(Boolean);

const executables = {
  chromium: process.env.CROMADIVINATA_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.CROMADIVINATA_FIREFOX || '/usr/bin/firefox-esr',
};

// A fresh profile each time, so that no test sees another's IndexedDB.
// `chromiumPreferences` are written into the Chromium profile's Preferences
// before it starts, `firefoxPrefs` added to Firefox's.
export async function launch(name, { chromiumPreferences, firefoxPrefs = {} } = {}) {
  const profile = await mkdtemp(join(tmpdir(), `cromadivinata-${name}-`));
  let browser;
  if (name === 'chromium' && chromiumPreferences) {
    await mkdir(join(profile, 'Default'));
    await writeFile(join(profile, 'Default', 'Preferences'), JSON.stringify(chromiumPreferences));
  }
  if (name === 'chromium') {
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                  '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
                  '--disable-backgrounding-occluded-windows'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: executables.chromium, headless: true,
                                       args, userDataDir: profile, defaultViewport: null });
  } else {
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: executables.firefox,
                                       headless: true, userDataDir: profile, defaultViewport: null,
                                       extraPrefsFirefox: { 'dom.min_background_timeout_value': 4,
                                                            'browser.shell.checkDefaultBrowser': false,
                                                            'datareporting.policy.dataSubmissionEnabled': false,
                                                            ...firefoxPrefs } });
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    await rm(profile, { recursive: true, force: true });
  };
  browser.cromaName = name;
  return browser;
}

// Inside a describe(): one browser for its tests, launched before them and
// closed after them, and fresh(), which gives a test a context of its own (its
// own storage, IndexedDB and Web Locks), closing the one before it.
export function suiteBrowser(name, options) {
  const suite = {};
  let context;
  before(async () => { suite.browser = await launch(name, options); });
  after(async () => { await suite.browser.close(); });
  suite.fresh = async () => {
    if (context) await context.close().catch(() => {});
    context = await suite.browser.createBrowserContext();
    return context;
  };
  return suite;
}
