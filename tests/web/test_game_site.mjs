// A game of one's own in the browser: `make new-game`'s template copied into a fresh folder, its
// site built by tools/games/make-site.py (as `make site GAME=DIR` does) twice, to the same bytes;
// in headless Chromium the page carries the game's name, starts in its start map on the golden
// first frame that the desktop and Windows show, and opens another of the game's rooms by
// address. The example adventure's site is built too, as proof that the command takes it.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {canvasRGBA, launch, openGame, rgbOf, serve, sleep, waitForLine,
  WAIT_MS} from './harness.mjs';
import {readPng} from './png.mjs';

const SOURCE = process.env.QUENDRAVIL_SOURCE_DIR;
const EXE = process.env.QUENDRAVIL_EXE;
const ENGINE = process.env.QUENDRAVIL_WEB_ENGINE;
const SITE = process.env.QUENDRAVIL_WEB_SITE;
assert.ok(SOURCE && EXE && ENGINE && SITE, 'the source, the Linux game, the engine and the site');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quendravil-game-site-'));
const gameDir = path.join(work, 'games', 'lantern');

function py(script, ...args) {
  return execFileSync('python3', [path.join(SOURCE, script), ...args],
                      {encoding: 'utf-8', stdio: ['ignore', 'pipe', 'pipe']});
}

function makeSite(game, out) {
  py('tools/games/make-site.py', SOURCE, game, EXE, ENGINE, SITE, out);
  return path.join(out, path.basename(game), 'site');
}

// Every file under root, relative, with its bytes.
function filesOf(root) {
  const out = new Map();
  for (const rel of fs.readdirSync(root, {recursive: true})) {
    const full = path.join(root, rel);
    if (fs.statSync(full).isFile()) {
      out.set(rel, fs.readFileSync(full));
    }
  }
  return out;
}

let site = null;
let chromium = null;
let server = null;

before(async () => {
  py('tools/games/new-game.py', SOURCE, gameDir);
  site = makeSite(gameDir, path.join(work, 'out1'));
  chromium = await launch();
  server = await serve(site);
});

after(async () => {
  await server?.close();
  await chromium?.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// How many pixels of the canvas differ from the template's golden first frame.
async function offFirstFrame(page) {
  const expected = readPng(path.join(SOURCE, 'tests/golden/template/first_frame.png'));
  const {w, h, rgba} = await canvasRGBA(page);
  if (w !== expected.w || h !== expected.h) {
    return w * h || 1;
  }
  const actual = rgbOf(rgba);
  let differing = 0;
  for (let i = 0; i < actual.length; i += 3) {
    if (actual[i] !== expected.rgb[i] || actual[i + 1] !== expected.rgb[i + 1] ||
        actual[i + 2] !== expected.rgb[i + 2]) {
      differing++;
    }
  }
  return differing;
}

describe('a game\'s own site', () => {
  test('holds the page, the engine and the packed game, and nothing of the other rooms', () => {
    const names = [...filesOf(site).keys()].sort();
    assert.deepEqual(names, ['index.html', 'licences/Lua-MIT.txt', 'licences/Lua-SOURCE.txt',
      'quendravil-data.js', 'quendravil.data', 'quendravil.js', 'quendravil.wasm']);
    const loader = fs.readFileSync(path.join(site, 'quendravil-data.js'), 'utf-8');
    assert.match(loader, /"filename": "\/lantern\/start.tmx"/);
    assert.match(loader, /"filename": "\/lantern\/house.tmj"/);
    assert.match(loader, /"filename": "\/res-temp\/corner-tiles.png"/);
    assert.doesNotMatch(loader, /res\/adventure|res\/rooms|res\/template/);
  });

  test('is the same, byte for byte, when built again elsewhere', () => {
    const again = makeSite(gameDir, path.join(work, 'out2'));
    const a = filesOf(site);
    const b = filesOf(again);
    assert.deepEqual([...a.keys()].sort(), [...b.keys()].sort());
    for (const [rel, bytes] of a) {
      assert.ok(bytes.equals(b.get(rel)), `${rel} differs between two builds`);
    }
  });

  test('starts the game in its start map, on the golden first frame', async () => {
    const g = await openGame(chromium.browser, server.url);
    await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/);
    assert.equal(await g.page.$eval('h1', (e) => e.textContent), 'lantern');
    assert.equal(await g.page.$('nav'), null, 'no choice of the engine\'s own games');
    let last = -1;
    const end = Date.now() + WAIT_MS;
    while ((last = await offFirstFrame(g.page)) !== 0 && Date.now() < end) {
      await sleep(100);
    }
    assert.equal(last, 0, 'pixels that differ from tests/golden/template/first_frame.png');
    assert.deepEqual(g.errors, []);
    await g.page.close();
  });

  test('plays another room of the game named in the address', async () => {
    const g = await openGame(chromium.browser, server.url + '?room=lantern/house.tmj');
    await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/);
    const status = await g.page.$eval('#status', (e) => e.textContent);
    assert.match(status, /^Running/);
    assert.deepEqual(g.errors, []);
    await g.page.close();
  });

  test('of the example adventure builds too', () => {
    const adventure = makeSite(path.join(SOURCE, 'res/adventure'), path.join(work, 'out3'));
    const loader = fs.readFileSync(path.join(adventure, 'quendravil-data.js'), 'utf-8');
    assert.match(loader, /"filename": "\/adventure\/meadow.tmj"/);
    const page = fs.readFileSync(path.join(adventure, 'index.html'), 'utf-8');
    assert.match(page, /var QUENDRAVIL_GAME = \{"name": "adventure", "start": "adventure\/start.tmx"/);
  });

  test('is refused for a broken game, with its lines', () => {
    const broken = path.join(work, 'broken');
    fs.mkdirSync(broken);
    fs.writeFileSync(path.join(broken, 'start.tmj'), '{"type": "map"');
    let failure = null;
    try {
      makeSite(broken, path.join(work, 'out4'));
    } catch (e) {
      failure = e;
    }
    assert.ok(failure, 'a broken game built a site');
    assert.equal(failure.status, 2);
    assert.match(failure.stderr, /start\.tmj: /);
    assert.match(failure.stderr, /make site: .*start\.tmj has errors/);
    assert.ok(!fs.existsSync(path.join(work, 'out4', 'broken', 'site')));
  });
});
