// Frames of the browser build, run one call at a time through the test build's entry points
// (tests/web/test_entry.cpp) with real key events in between: the golden scenes compared
// pixel for pixel with tests/golden/, what a frame sends to the canvas, and start-up with a
// picture taken out of the packed files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {canvasRGBA, openGame, pixelDifferences, rgbOf, siteUnderTest, waitForLine} from
  './harness.mjs';
import {readPng, writePng} from './png.mjs';

const TEST_SITE = process.env.QUENDRAVIL_WEB_TEST_SITE;
const SOURCE = process.env.QUENDRAVIL_SOURCE_DIR;
const PICTURES_JSON = process.env.QUENDRAVIL_PICTURES_JSON;
assert.ok(TEST_SITE, 'QUENDRAVIL_WEB_TEST_SITE names the test build (make web-test-build)');
assert.ok(SOURCE, 'QUENDRAVIL_SOURCE_DIR names the project, for tests/golden/');
assert.ok(PICTURES_JSON, 'QUENDRAVIL_PICTURES_JSON names the picture table the build writes');

const web = siteUnderTest(TEST_SITE);

// The test build's page, its game started (with the named pictures taken out first).
async function started({without = []} = {}) {
  const g = await openGame(web.chromium.browser, web.site.url);
  const result = await g.page.evaluate((files) => {
    for (const f of files) {
      Module.FS.unlink(f);
    }
    return Module._webTestStart();
  }, without);
  await g.page.focus('#canvas');
  const script = {
    frames: (n) => g.page.evaluate((k) => Module._webTestFrames(k), n),
    down: (key) => g.page.keyboard.down(key),
    up: (key) => g.page.keyboard.up(key),
  };
  return {...g, result, script};
}

// The golden scenes of tests/golden/scenes.txt, as the desktop's golden test plays them, with
// key events from the keyboard.
const KEYS = {Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
              Escape: 'Escape'};

function readScenes(file) {
  const scenes = [];
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) {
      continue;
    }
    const m = /^([^:]+):(.*)$/.exec(line);
    assert.ok(m, `${file}: not a scene: ${line}`);
    const steps = m[2].split(',').map((text) => {
      const step = /^\s*(down|up|frames)\s+(\S+)\s*$/.exec(text);
      assert.ok(step, `${file}: not a step: ${text}`);
      if (step[1] === 'frames') {
        assert.match(step[2], /^[1-9]\d*$/, `${file}: not a frame count: ${text}`);
        return (s) => s.frames(Number(step[2]));
      }
      const key = KEYS[step[2]] ?? (/^[a-z]$/.test(step[2]) ? step[2] : null);
      assert.ok(key, `${file}: not a key: ${text}`);
      return (s) => s[step[1]](key);
    });
    scenes.push([m[1], async (s) => {
      for (const step of steps) {
        await step(s);
      }
    }]);
  }
  return scenes;
}

const scenes = readScenes(path.join(SOURCE, 'tests/golden/scenes.txt'));

describe('golden frames', () => {
  for (const [name, script] of scenes) {
    test(`${name} matches tests/golden/${name}.png`, async () => {
      const g = await started();
      assert.equal(g.result, 0);
      await script(g.script);
      const {w, h, rgba} = await canvasRGBA(g.page);
      const expected = readPng(path.join(SOURCE, 'tests/golden', `${name}.png`));
      assert.deepEqual([w, h], [expected.w, expected.h]);
      const actual = rgbOf(rgba);
      const {differing, first} = pixelDifferences(expected.rgb, actual);
      if (differing !== 0) {
        const out = path.join(TEST_SITE, `golden-actual-${name}.png`);
        writePng(out, w, h, actual);
        assert.fail(`${differing} pixels differ from tests/golden/${name}.png, the first at ` +
                    `(${first % w}, ${Math.floor(first / w)}); the frame is ${out}`);
      }
      assert.deepEqual(g.errors, []);
      await g.page.close();
    });
  }
});

describe('what a frame sends to the canvas', () => {
  // Every way a page can put pixels on a 2D canvas, counted.
  async function countDrawing(page) {
    await page.evaluate(() => {
      window.drawCalls = {};
      const proto = CanvasRenderingContext2D.prototype;
      for (const name of ['putImageData', 'drawImage', 'fillRect', 'clearRect', 'strokeRect',
        'fill', 'stroke', 'fillText']) {
        const real = proto[name];
        proto[name] = function (...args) {
          window.drawCalls[name] = (window.drawCalls[name] || 0) + 1;
          return real.apply(this, args);
        };
      }
    });
  }
  const drawCalls = (page) => page.evaluate(() => {
    const calls = window.drawCalls;
    window.drawCalls = {};
    return calls;
  });

  test('one upload for a frame that changed, none for a frame like the last', async () => {
    const g = await started();
    await countDrawing(g.page);
    assert.equal(await g.script.frames(1), 0);
    assert.deepEqual(await drawCalls(g.page), {putImageData: 1}, 'the first frame: one upload');
    for (let i = 0; i < 5; i++) {
      assert.equal(await g.script.frames(1), 0);
      assert.deepEqual(await drawCalls(g.page), {}, `standing still, frame ${i}`);
    }
    await g.script.down('ArrowUp');
    for (let i = 0; i < 10; i++) {
      assert.equal(await g.script.frames(1), 0);
      assert.deepEqual(await drawCalls(g.page), {putImageData: 1}, `walking, frame ${i}`);
    }
    await g.script.down('3');
    assert.equal(await g.script.frames(1), 0);
    assert.deepEqual(await drawCalls(g.page), {putImageData: 1}, 'a new canvas size: one upload');
    await g.page.close();
  });
});

describe('a picture missing from the packed files', () => {
  // The table the desktop's test reads too (tests/unit/missing_pictures.h, written out by the
  // build): what start-up reports and returns.
  const pictures = JSON.parse(fs.readFileSync(PICTURES_JSON, 'utf8')).pictures.map(
      (p) => [p.path, p.line || null, p.initResult]);
  assert.ok(pictures.length > 0, 'the picture table is empty');
  for (const [file, warning, result] of pictures) {
    test(`${file}: ${warning ?? 'no line'}, start-up returns ${result}, the game runs on`,
         async () => {
           const g = await started({without: [file]});
           assert.equal(g.result, result);
           assert.deepEqual(g.lines, [
             'setVideoRes: Changing screen resolution to 640 x 480',
             ...(warning ? [warning] : []),
           ]);
           // Walk, open a dialogue and turn every overlay on, so that each picture would be drawn.
           const s = g.script;
           for (const key of ['f', 'v', 'ArrowUp']) {
             await s.down(key);
           }
           assert.equal(await s.frames(60), 0);
           await s.up('ArrowUp');
           await s.down('g');
           await s.down('z');
           assert.equal(await s.frames(30), 0);
           await s.down('Escape');
           assert.equal(await s.frames(20), 0);
           assert.deepEqual(g.errors, []);
           await g.page.close();
         });
  }
});

describe('scripts', () => {
  test('Lua runs in the browser: numbers print as on the desktop, and a loop is stopped',
       async () => {
         const g = await openGame(web.chromium.browser, web.site.url);
         assert.equal(await g.page.evaluate(() => Module._webTestScripts()), 0);
         // %.14g of each number, as C prints it; a table without an address.
         await waitForLine(g, new RegExp('^smoke\\.lua: 0\\.333\\t3\\t1024\\.0\\t5\\t1e\\+15\\t' +
                                         '9\\.2233720368548e\\+18\\tinf\\t-inf\\ttable$'));
         await waitForLine(
             g, /^loop\.lua: line 1: ran more than 10000000 instructions without waiting$/);
         assert.deepEqual(g.errors, []);
         await g.page.close();
       });
});
