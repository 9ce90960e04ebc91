// Shared by the browser tests: a static server on 127.0.0.1 for a built site, Debian's Chromium
// driven by puppeteer-core with a fresh profile, and the game's page with its console lines.
// Waits are on conditions with generous limits, never on fixed sleeps alone.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.QUENDRAVIL_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
export const WAIT_MS = 20000;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves root on a free port of 127.0.0.1; the names in fail answer 404, as a lost file would.
export async function serve(root, fail = []) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const rel = name === '/' ? 'index.html' : name.slice(1);
    const file = path.join(root, rel);
    if (fail.includes(rel) || !file.startsWith(root) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found');
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quendravil-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`],
    defaultViewport: {width: 1024, height: 768},
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Chromium and a server of root for the tests of one file: started before the first, closed after
// the last. The fields are set once the tests run.
export function siteUnderTest(root) {
  const web = {chromium: null, site: null};
  before(async () => {
    web.chromium = await launch();
    web.site = await serve(root);
  });
  after(async () => {
    await web.site?.close();
    await web.chromium?.close();
  });
  return web;
}

// The page with its console lines, which the game writes through console.log, and its errors.
export async function openPage(browser, url, {beforeLoad} = {}) {
  const page = await browser.newPage();
  const lines = [];
  const errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  await page.goto(url, {waitUntil: 'load'});
  return {page, lines, errors};
}

// The game's page once its runtime has started; the site starts the game itself.
export async function openGame(browser, url, options) {
  const g = await openPage(browser, url, options);
  await g.page.waitForFunction(
      () => document.getElementById('status').textContent.startsWith('Running'),
      {timeout: WAIT_MS});
  return g;
}

// The first console line at or after index from that matches re.
export async function waitForLine(g, re, from = 0, timeout = WAIT_MS) {
  const end = Date.now() + timeout;
  for (;;) {
    for (let i = from; i < g.lines.length; i++) {
      const m = re.exec(g.lines[i]);
      if (m) {
        return {match: m, index: i};
      }
    }
    if (Date.now() > end) {
      throw new Error(`no console line like ${re} after line ${from}; lines:\n` +
                      g.lines.slice(from).join('\n') + '\npage errors:\n' + g.errors.join('\n'));
    }
    await sleep(20);
  }
}

// The player's position as the P key prints it, a pair of strings.
export async function position(g) {
  const from = g.lines.length;
  await g.page.keyboard.press('p');
  const {match} = await waitForLine(g, /^Player position: (-?[\d.]+), (-?[\d.]+)$/, from);
  return [match[1], match[2]];
}

// Holds key down until stop(position) holds for a reading of the player's position, read once a
// frame through P, and returns that position: a slow machine only makes the walk take longer.
export async function walkUntil(g, key, stop, timeout = 60000) {
  const end = Date.now() + timeout;
  await g.page.keyboard.down(key);
  try {
    for (;;) {
      const now = await position(g);
      if (stop(now)) {
        return now;
      }
      if (Date.now() > end) {
        throw new Error(`holding ${key}, the player is at ${now} after ${timeout} ms`);
      }
    }
  } finally {
    await g.page.keyboard.up(key);
  }
}

// Holds key down until a wall stops the player: until it has left where it stood and two
// readings of its position one after the other agree.
export async function walkUntilStopped(g, key, timeout) {
  const start = await position(g);
  let last = start;
  const same = (a, b) => a[0] === b[0] && a[1] === b[1];
  return walkUntil(g, key, (now) => {
    const stopped = same(now, last) && !same(now, start);
    last = now;
    return stopped;
  }, timeout);
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function canvasRGBA(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return {w: c.width, h: c.height, b64: btoa(s)};
  });
  return {w: data.w, h: data.h, rgba: Buffer.from(data.b64, 'base64')};
}

// The canvas's RGBA bytes as RGB rows.
export function rgbOf(rgba) {
  const out = Buffer.alloc((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    out[j] = rgba[i];
    out[j + 1] = rgba[i + 1];
    out[j + 2] = rgba[i + 2];
  }
  return out;
}

// How many pixels differ between two RGB byte arrays of one picture size, and the index of the
// first of them (-1 when none does).
export function pixelDifferences(expectedRgb, actualRgb) {
  let differing = 0;
  let first = -1;
  for (let i = 0; i < actualRgb.length; i += 3) {
    if (actualRgb[i] !== expectedRgb[i] || actualRgb[i + 1] !== expectedRgb[i + 1] ||
        actualRgb[i + 2] !== expectedRgb[i + 2]) {
      if (differing++ === 0) {
        first = i / 3;
      }
    }
  }
  return {differing, first};
}
