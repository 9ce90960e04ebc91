// The site as a player gets it: the page, its canvas and keys, and the game driven by real key
// events in headless Chromium, with the checks of the desktop end-to-end suite that make sense
// in a page; then the page's answers to a browser without WebAssembly and to lost files; and a
// room named in the address (index.html?room=PATH), loaded or refused.
import assert from 'node:assert/strict';
import path from 'node:path';
import {describe, test} from 'node:test';

import {canvasRGBA, openGame, openPage, position, rgbOf, serve, siteUnderTest, sleep,
  waitForLine, walkUntil, walkUntilStopped, WAIT_MS} from './harness.mjs';
import {readPng} from './png.mjs';

const SITE = process.env.QUENDRAVIL_WEB_SITE;
assert.ok(SITE, 'QUENDRAVIL_WEB_SITE names the built site (make web)');

const web = siteUnderTest(SITE);

async function game(options) {
  const g = await openGame(web.chromium.browser, web.site.url, options);
  await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/);
  return g;
}

function statusText(page) {
  return page.$eval('#status', (e) => e.textContent);
}

describe('the page', () => {
  test('has the title, a 640 x 480 canvas with the keyboard, and the key table', async () => {
    const g = await game();
    const {page} = g;
    assert.equal(await page.title(), 'QUENDRAVIL');
    assert.equal(await page.$eval('h1', (e) => e.textContent), 'QUENDRAVIL');
    const canvas = await page.$eval('canvas', (c) => ({id: c.id, w: c.width, h: c.height}));
    assert.deepEqual(canvas, {id: 'canvas', w: 640, h: 480});
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    const keys = await page.$$eval('td kbd', (ks) => ks.map((k) => k.textContent));
    for (const key of ['arrows', 'Z', 'X', 'Escape', 'F4', 'F6', 'F7', 'P']) {
      assert.ok(keys.includes(key), `the key table names ${key}`);
    }
    // The first frame is on the canvas: the room, not a black or empty canvas.
    await page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(320, 240, 1, 1).data;
      return d[0] + d[1] + d[2] > 0;
    }, {timeout: WAIT_MS});
    assert.deepEqual(g.errors, []);
    await page.close();
  });

  test('gives the keyboard back to the game when the canvas is clicked', async () => {
    const g = await game();
    await g.page.evaluate(() => document.getElementById('canvas').blur());
    assert.notEqual(await g.page.evaluate(() => document.activeElement.id), 'canvas');
    const from = g.lines.length;
    await g.page.keyboard.press('p');
    await g.page.click('#canvas');
    assert.equal(await g.page.evaluate(() => document.activeElement.id), 'canvas');
    assert.deepEqual(await position(g), ['260.00', '110.00']);
    // Keys reach the game in order: a line for the first P would have come before this one.
    assert.equal(g.lines.slice(from).filter((l) => l.startsWith('Player position')).length, 1,
                 'without focus the game does not see the keys');
    await g.page.close();
  });
});

describe('the game in the page', () => {
  test('P prints the start position', async () => {
    const g = await game();
    assert.deepEqual(await position(g), ['260.00', '110.00']);
    await g.page.close();
  });

  test('a preset sets the canvas size, and a canvas larger than the view scrolls', async () => {
    const g = await game();
    const {page} = g;
    // In the 640 x 480 frame the room's picture, framed in black, has its corners at x 36 and
    // 605, y 6 and 469.
    await page.waitForFunction(() => {
      const d = document.getElementById('canvas').getContext('2d').getImageData(36, 6, 1, 1).data;
      return d[0] + d[1] + d[2] > 0;
    }, {timeout: WAIT_MS});
    const small = await canvasRGBA(page);
    const pixel = ({w, rgba}, x, y) => [...rgba.subarray((y * w + x) * 4, (y * w + x) * 4 + 3)];
    const corner = pixel(small, 36, 6);
    for (const [x, y] of [[605, 6], [36, 469], [605, 469]]) {
      assert.deepEqual(pixel(small, x, y), corner, `the 640 x 480 frame at (${x}, ${y})`);
    }
    let from = g.lines.length;
    await page.keyboard.press('3');
    await waitForLine(g, /^setVideoRes: Changing screen resolution to 960 x 720$/, from);
    await page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(55, 10, 1, 1).data;
      return c.width === 960 && d[0] + d[1] + d[2] > 0;
    }, {timeout: WAIT_MS});
    assert.equal(await page.$eval('canvas', (c) => c.height), 720);
    // Scaled by 1.5, the room fills the canvas edge to edge, so no band moves its corners. The
    // stretch walks the source in 16.16 steps of 2/3 rounded down (43690), as SDL 1.2 does:
    // column or row n shows source floor(n * 43690 / 65536), so 36 first shows at 55 (54 gives
    // 35.99), 605 last at 909 (910 gives 606.6), 6 first at 10 and 469 last at 705.
    const big = await canvasRGBA(page);
    assert.deepEqual([big.w, big.h], [960, 720]);
    for (const [x, y, outX, outY] of [[55, 10, 54, 9], [909, 10, 910, 9], [55, 705, 54, 706],
      [909, 705, 910, 706]]) {
      assert.deepEqual(pixel(big, x, y), corner, `the room's corner at (${x}, ${y})`);
      assert.deepEqual(pixel(big, outX, y), [0, 0, 0], `the frame at (${outX}, ${y})`);
      assert.deepEqual(pixel(big, x, outY), [0, 0, 0], `the frame at (${x}, ${outY})`);
    }
    from = g.lines.length;
    await page.keyboard.press('9');
    await waitForLine(g, /^setVideoRes: Changing screen resolution to 2880 x 2160$/, from);
    await page.waitForFunction(() => document.getElementById('canvas').width === 2880);
    const scroll = await page.evaluate(() => {
      const e = document.scrollingElement;
      return {w: e.scrollWidth > innerWidth, h: e.scrollHeight > innerHeight};
    });
    assert.deepEqual(scroll, {w: true, h: true});
    await page.close();
  });

  test('arrows, space, F4, F6 and F7 go to the game and neither scroll nor reload the page',
       async () => {
         const g = await game();
         const {page} = g;
         const from = g.lines.length;
         await page.keyboard.press('9');
         await waitForLine(g, /^setVideoRes: Changing screen resolution to 2880 x 2160$/, from);
         await page.waitForFunction(() => document.getElementById('canvas').width === 2880);
         await page.evaluate(() => {
           window.scrollTo(0, 400);
           window.seenKeys = [];
           window.addEventListener('keydown', (e) => window.seenKeys.push([e.key, e.defaultPrevented]));
         });
         for (const key of ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'Space']) {
           await page.keyboard.press(key);
         }
         // Once P's line is out the keys before it have been handled, and two animation frames
         // later a scroll they started would have moved the page.
         await position(g);
         await page.evaluate(() => new Promise(
             (done) => requestAnimationFrame(() => requestAnimationFrame(done))));
         assert.equal(await page.evaluate(() => scrollY), 400, 'the page did not scroll');
         // F6 reloads the game, not the page; F4 asks for full screen, and nothing else.
         await page.keyboard.press('F6');
         await waitForLine(g, /^Reload game requested, re-running InitGame\(\)$/, from);
         // F7 is the game's too (Chromium would turn caret browsing on), though the classroom
         // has no files to read again.
         await page.keyboard.press('F7');
         await page.keyboard.press('F4');
         const keys = await page.evaluate(() => window.seenKeys);
         assert.deepEqual(keys.map(([key]) => key),
                          ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', ' ', 'p', 'F6',
                           'F7', 'F4'],
                          'the page was not reloaded: it still has every key it saw');
         for (const [key, prevented] of keys) {
           assert.equal(prevented, true, `${key} is the game's`);
         }
         await page.close();
       });

  test('a held key is one key-down, as on the desktop, whatever the browser repeats', async () => {
    const g = await game();
    const from = g.lines.length;
    await g.page.keyboard.down('p');
    for (let i = 0; i < 5; i++) {
      await g.page.keyboard.down('p'); // the browser's repeats while a key stays down
    }
    await g.page.keyboard.up('p');
    // The line of a preset key pressed after it comes once every P before it has been handled.
    await g.page.keyboard.press('2');
    const {index} =
        await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/, from);
    assert.equal(
        g.lines.slice(from, index).filter((l) => l.startsWith('Player position')).length, 1);
    await g.page.close();
  });

  test('holding Up stops the player flush under the wall', async () => {
    const g = await game();
    await walkUntilStopped(g, 'ArrowUp');
    assert.deepEqual(await position(g), ['260.00', '47.00']);
    await g.page.close();
  });

  test('Z opens the box, and the player is frozen until it closes', async () => {
    const g = await game();
    const {page} = g;
    await walkUntilStopped(g, 'ArrowUp');
    assert.deepEqual(await position(g), ['260.00', '47.00']);
    const before = await canvasRGBA(page);
    const from = g.lines.length;
    await page.keyboard.press('z');
    await waitForLine(g, /^DEBUG: UpdatePlayer: max checks \(1\) on interactable 4$/, from);
    // The 46 bytes type out in about a second and a half; the box shows from the first.
    const boxChanges = async () => {
      const opened = await canvasRGBA(page);
      let changed = 0;
      for (let y = 312; y < 479; y += 3) {
        for (let x = 24; x < 617; x += 3) {
          const i = (y * 640 + x) * 4;
          if (before.rgba.readUInt32LE(i) !== opened.rgba.readUInt32LE(i)) {
            changed++;
          }
        }
      }
      return changed;
    };
    let changed = 0;
    for (const end = Date.now() + WAIT_MS; changed <= 1000 && Date.now() < end;) {
      changed = await boxChanges();
    }
    assert.ok(changed > 1000, `only ${changed} pixels of the box area changed`);
    // Down held over several frames, each reading one of them, leaves the player where it is.
    await page.keyboard.down('ArrowDown');
    for (let i = 0; i < 5; i++) {
      assert.deepEqual(await position(g), ['260.00', '47.00'], 'frozen while the box is open');
    }
    await page.keyboard.up('ArrowDown');
    // Cancel shows the rest of the message; accept then closes the box. Each key is read back
    // through a position line, so that each has a frame of its own.
    await page.keyboard.press('x');
    await position(g);
    await page.keyboard.press('z');
    await position(g);
    const [x, y] = await walkUntil(g, 'ArrowDown', ([, y]) => Number(y) > 47, WAIT_MS);
    assert.equal(x, '260.00');
    assert.ok(Number(y) > 47, `the player walks again (y ${y})`);
    await page.close();
  });

  test('F6 reloads the game', async () => {
    const g = await game();
    await walkUntil(g, 'ArrowUp', ([, y]) => Number(y) < 110);
    const from = g.lines.length;
    await g.page.keyboard.press('F6');
    const {index} = await waitForLine(g, /^Reload game requested, re-running InitGame\(\)$/, from);
    await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/, index + 1);
    assert.deepEqual(await position(g), ['260.00', '110.00']);
    assert.deepEqual(g.errors, []);
    await g.page.close();
  });

  // Refused at once (a page that may not ask), and refused later (the browser's answer).
  const refusals = [
    ['at once', () => Object.defineProperty(Document.prototype, 'fullscreenEnabled',
                                            {get: () => false, configurable: true}), 2],
    ['by the browser\'s answer', () => {
      Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('not now'));
    }, 1],
  ];
  for (const [when, refuse, presses] of refusals) {
    test(`F4 refused ${when} leaves the canvas as it was, with the refused mode's warning`,
         async () => {
           const g = await game({beforeLoad: refuse});
           const {page} = g;
           for (let attempt = 0; attempt < presses; attempt++) {
             const from = g.lines.length;
             await page.keyboard.press('F4');
             const {index} = await waitForLine(
                 g, /^setVideoRes: Changing screen resolution to 640 x 480$/, from);
             await waitForLine(
                 g,
                 /^WARNING: setVideoRes: 640 x 480 refused \(the browser refused full screen\), restoring 640 x 480$/,
                 index + 1);
           }
           assert.deepEqual(await page.$eval('canvas', (c) => [c.width, c.height]), [640, 480]);
           assert.equal(await page.evaluate(() => document.fullscreenElement), null);
           assert.deepEqual(await position(g), ['260.00', '110.00']);
           assert.deepEqual(g.errors, []);
           await page.close();
         });
  }

  test('F4 shows the canvas full screen at the screen size, and F4 again a 640 x 480 canvas',
       async () => {
         const g = await game();
         const {page} = g;
         const screen = await page.evaluate(() => [screen.width, screen.height]);
         let from = g.lines.length;
         await page.keyboard.press('F4');
         await page.waitForFunction(() => document.fullscreenElement?.id === 'canvas',
                                    {timeout: WAIT_MS});
         await waitForLine(g, new RegExp(`^setVideoRes: Changing screen resolution to ${screen[0]} x ${screen[1]}$`), from);
         await page.waitForFunction((w) => document.getElementById('canvas').width === w,
                                    {timeout: WAIT_MS}, screen[0]);
         from = g.lines.length;
         await page.keyboard.press('F4');
         await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/, from);
         await page.waitForFunction(() => document.fullscreenElement === null, {timeout: WAIT_MS});
         assert.deepEqual(await page.$eval('canvas', (c) => [c.width, c.height]), [640, 480]);
         // Full screen left by the browser's own means (its Escape): the canvas comes back.
         await page.keyboard.press('3');
         await page.waitForFunction(() => document.getElementById('canvas').width === 960);
         await page.keyboard.press('F4');
         await page.waitForFunction(() => document.fullscreenElement?.id === 'canvas',
                                    {timeout: WAIT_MS});
         from = g.lines.length;
         await page.evaluate(() => document.exitFullscreen());
         await waitForLine(g, /^setVideoRes: Changing screen resolution to 960 x 720$/, from);
         await page.waitForFunction(() => document.getElementById('canvas').width === 960,
                                    {timeout: WAIT_MS});
         await page.close();
       });

  test('holding Escape shows QUITTING..., ends the loop, and the page says so', async () => {
    const g = await game();
    const {page} = g;
    const corner = async () => {
      const {rgba} = await canvasRGBA(page);
      return rgba.subarray(0, 640 * 4 * 24);
    };
    const before = await corner();
    await page.keyboard.down('Escape');
    let shown = false;
    for (const end = Date.now() + WAIT_MS; !shown && Date.now() < end;) {
      shown = !(await corner()).equals(before);
    }
    assert.ok(shown, 'QUITTING... shows at the top left');
    await page.waitForFunction(
        () => document.getElementById('status').textContent.includes('has ended'),
        {timeout: WAIT_MS});
    await page.keyboard.up('Escape');
    assert.match(await statusText(page), /The game has ended\. Reload the page to start it again\./);
    // No frame runs any more: keys are no longer the game's.
    const from = g.lines.length;
    await page.keyboard.press('p');
    await sleep(500);
    assert.deepEqual(g.lines.slice(from).filter((l) => l.startsWith('Player position')), []);
    assert.deepEqual(g.errors, []);
    await page.close();
  });
});

describe('the page without the game', () => {
  test('a browser without WebAssembly is told so', async () => {
    const g = await openPage(web.chromium.browser, web.site.url,
                             {beforeLoad: () => { delete globalThis.WebAssembly; }});
    await g.page.waitForSelector('#status.error', {timeout: WAIT_MS});
    assert.match(await statusText(g.page), /no WebAssembly/);
    await g.page.close();
  });

  for (const lost of ['quendravil.wasm', 'quendravil.data', 'quendravil.js']) {
    test(`a ${lost} that fails to download gives the page's message`, async () => {
      const broken = await serve(SITE, [lost]);
      try {
        const g = await openPage(web.chromium.browser, broken.url);
        await g.page.waitForSelector('#status.error', {timeout: WAIT_MS});
        assert.match(await statusText(g.page), /could not be loaded|could not start/);
        await g.page.close();
      } finally {
        await broken.close();
      }
    });
  }
});

describe('a room named in the address', () => {
  const SOURCE = process.env.QUENDRAVIL_SOURCE_DIR;

  // How many pixels of the canvas differ from tests/golden/first_frame.png.
  async function offFirstFrame(page) {
    const expected = readPng(path.join(SOURCE, 'tests/golden/first_frame.png'));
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

  // The classroom's map, the classroom by an empty room and the same map by an escaped path
  // all start the game as the classroom: its first frame stands until a key is pressed.
  for (const query of ['?room=res/rooms/classroom.tmj', '?room=',
    '?room=res%2Frooms%2Fclassroom.tmj']) {
    test(`${query} shows the classroom's first frame, and the player at its start`, async () => {
      const g = await openGame(web.chromium.browser, web.site.url + query);
      await waitForLine(g, /^setVideoRes: Changing screen resolution to 640 x 480$/);
      let last = -1;
      const end = Date.now() + WAIT_MS;
      while ((last = await offFirstFrame(g.page)) !== 0 && Date.now() < end) {
        await sleep(100);
      }
      assert.equal(last, 0, 'pixels that differ from tests/golden/first_frame.png');
      assert.deepEqual(await position(g), ['260.00', '110.00']);
      assert.deepEqual(g.errors, []);
      await g.page.close();
    });
  }

  // A map file cut off halfway, put among the packed files before the game starts.
  const addBroken = () => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (m) => {
        module = m;
        if (!m.preRun) {
          m.preRun = [() => m.FS_createDataFile('/', 'broken.tmj',
                                                '{"type": "map", "width": 16,\n "layers": [\n',
                                                true, true)];
        }
      },
    });
  };
  const refused = [
    ['an unknown room', '?room=res/rooms/nowhere.tmj', 'res/rooms/nowhere.tmj', undefined],
    ['a broken room', '?room=broken.tmj', 'broken.tmj', addBroken],
    ['a file that is no map', '?room=res/rip/bg/tovrelclass.png', 'res/rip/bg/tovrelclass.png',
      undefined],
  ];
  for (const [what, query, file, beforeLoad] of refused) {
    test(`${what} shows its error lines in the status line, and no game starts`, async () => {
      const g = await openPage(web.chromium.browser, web.site.url + query, {beforeLoad});
      await g.page.waitForSelector('#status.error', {timeout: WAIT_MS});
      const text = await statusText(g.page);
      const lines = text.split('\n');
      assert.ok(lines.length > 0 && lines.every((l) => l.startsWith(`${file}: `)),
                `every line names ${file}: ${JSON.stringify(text)}`);
      // The status line holds what the game wrote to standard error, line for line.
      assert.deepEqual(g.lines, lines);
      assert.equal(g.lines.filter((l) => l.startsWith('setVideoRes')).length, 0, 'no window');
      assert.equal(await g.page.evaluate(() => document.getElementById('canvas').tabIndex), -1);
      assert.deepEqual(g.errors, []);
      await g.page.close();
    });
  }
});
