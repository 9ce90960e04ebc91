// The walk through every door of the example adventure (tests/golden/adventure/walk.txt), read
// once and played in real time on the browser's page with the keyboard, as the Linux and Wine
// drivers play it (tests/e2e/adventure_walk.py): each reading of the position (P and its console
// line) is handled in a frame of its own, so readings pace the driver by frames. A walk holds its
// key until a reading passes the target; a door step presses its key in short pulses and, after
// each, reads the position until the door's line has come or enough frames have passed for it
// to come, so the key is up before the fade ends. Each arrival is then awaited on the canvas
// until it equals the arrival's golden frame (NAME.png, the player settled after the fade); the
// animated tiles cycle, so that frame comes back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {canvasRGBA, pixelDifferences, position, rgbOf, sleep, waitForLine} from './harness.mjs';
import {readPng, writePng} from './png.mjs';

const KEYS = {Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight'};
// How long a door step holds its key at a time: a few frames of walking, well inside the sixteen
// frames of the passage.
const PULSE_MS = 150;
// Readings after a pulse before it is clear that no door fired in it: the door's line comes at
// the end of the passage's eighth frame, and the first reading may share the frame that sees
// the key go up, the last one a door could fire in.
const SYNC_READINGS = 9;
// How long one walk or door step may take, and an arrival to show its golden frame, on a busy
// machine.
const STEP_MS = 90000;
const ARRIVAL_MS = 60000;
const DOOR_PREFIX = 'Door: entering ';

// {map, steps}: each step {kind: 'noclip'}, {kind: 'walk', key, axis, op, value} or
// {kind: 'door', key, arrival: [x, y], file, to, golden}.
export function readWalk(file) {
  let map = null;
  const steps = [];
  fs.readFileSync(file, 'utf8').split('\n').forEach((line, i) => {
    if (line === '' || line.startsWith('#')) {
      return;
    }
    const w = line.split(' ');
    const where = `${file}: line ${i + 1}`;
    if (w[0] === 'map' && w.length === 2) {
      map = w[1];
    } else if (line === 'noclip') {
      steps.push({kind: 'noclip'});
    } else if (w[0] === 'walk' && w.length === 5) {
      assert.ok(KEYS[w[1]] && ['x', 'y'].includes(w[2]) && ['<', '>'].includes(w[3]), where);
      steps.push({kind: 'walk', key: w[1], axis: w[2], op: w[3], value: Number(w[4])});
    } else if (w[0] === 'door' && w.length >= 7) {
      assert.ok(KEYS[w[1]], where);
      steps.push({kind: 'door', key: w[1], arrival: [Number(w[2]), Number(w[3])], file: w[4],
                  to: w.slice(5, -1).join(' '), golden: w[w.length - 1]});
    } else {
      assert.fail(`${where}: not a step: ${line}`);
    }
  });
  assert.ok(map, `${file}: no map line`);
  return {map, steps};
}

// The pattern of the line a door prints, for any folder the game names the map by.
function doorLine(file, to) {
  const quote = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return new RegExp(`^Door: entering (.*/)?${quote(file)} at "${quote(to)}"$`);
}

// The canvas against a golden frame: how many pixels differ and the first, in words.
function differences(golden, w, h, rgb) {
  if (w !== golden.w || h !== golden.h) {
    return `the canvas is ${w} x ${h}, not ${golden.w} x ${golden.h}`;
  }
  const {differing, first} = pixelDifferences(golden.rgb, rgb);
  const at = first * 3;
  return `${differing} pixels differ, the first at (${first % w}, ${Math.floor(first / w)}): ` +
      `${[...rgb.subarray(at, at + 3)]} where the golden frame has ` +
      `${[...golden.rgb.subarray(at, at + 3)]}`;
}

// Plays the whole walk on the game's page g (started on the walk's map, the canvas focused);
// returns the names of the golden frames it matched, in order.
export async function playWalk(g, file) {
  const {steps} = readWalk(file);
  const keyboard = g.page.keyboard;
  const matched = [];
  let doorsRead = 0;
  const doorLines = () => g.lines.filter((line) => line.startsWith(DOOR_PREFIX));
  const read = async () => (await position(g)).map(Number);

  async function walk({key, axis, op, value}) {
    const at = axis === 'x' ? 0 : 1;
    const end = Date.now() + STEP_MS;
    await keyboard.down(KEYS[key]);
    try {
      for (;;) {
        const pos = await read();
        assert.equal(doorLines().length, doorsRead, `walk ${key}: a door fired on the way`);
        if (op === '<' ? pos[at] < value : pos[at] > value) {
          return;
        }
        assert.ok(Date.now() < end, `walk ${key}: at ${pos}, never passed ${axis} ${op} ${value}`);
      }
    } finally {
      await keyboard.up(KEYS[key]);
    }
  }

  async function door({key, arrival, file: map, to}) {
    const start = await read();
    let pos = start;
    const end = Date.now() + STEP_MS;
    while (doorLines().length === doorsRead) {
      assert.ok(Date.now() < end, `door ${key} to ${map} at "${to}": none fired within ` +
                `${STEP_MS} ms, the player walked from ${start} to ${pos}`);
      await keyboard.down(KEYS[key]);
      await sleep(PULSE_MS);
      await keyboard.up(KEYS[key]);
      for (let i = 0; i < SYNC_READINGS && doorLines().length === doorsRead; i++) {
        pos = await read();
      }
    }
    const lines = doorLines().slice(doorsRead);
    doorsRead += lines.length;
    assert.equal(lines.length, 1, `more than one door fired: ${lines}`);
    assert.match(lines[0], doorLine(map, to));
    // The room has changed: the reading is the arrival point, whatever the fade shows.
    assert.deepEqual(await read(), arrival, `through the door to ${map}, the player did not ` +
                     `arrive at "${to}"`);
  }

  // Polled in the page, frame by frame, so that no frame of the cycle is missed.
  async function arrival({golden: name, arrival: point}, golden) {
    await g.page.evaluate((b64) => {
      window.walkGolden = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    }, golden.rgb.toString('base64'));
    const shows = () => {
      const c = document.getElementById('canvas');
      const want = window.walkGolden;
      if (c.width * c.height * 3 !== want.length) {
        return false;
      }
      const got = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0, j = 0; j < want.length; i += 4, j += 3) {
        if (got[i] !== want[j] || got[i + 1] !== want[j + 1] || got[i + 2] !== want[j + 2]) {
          return false;
        }
      }
      return true;
    };
    try {
      await g.page.waitForFunction(shows, {polling: 10, timeout: ARRIVAL_MS});
    } catch (e) {
      const {w, h, rgba} = await canvasRGBA(g.page);
      const rgb = rgbOf(rgba);
      const out = path.join(os.tmpdir(), `golden-actual-${name}.png`);
      writePng(out, w, h, rgb);
      const pos = await read();
      const moved = pos[0] === point[0] && pos[1] === point[1] ? '' :
        `; the player moved on to ${pos}`;
      assert.fail(`the canvas never showed tests/golden/adventure/${name}.png within ` +
                  `${ARRIVAL_MS} ms (${e.message}): at last ${differences(golden, w, h, rgb)}` +
                  `${moved}; the canvas is in ${out}`);
    }
  }

  for (const step of steps) {
    if (step.kind === 'noclip') {
      const from = g.lines.length;
      await keyboard.press('[');
      await waitForLine(g, /^Player noclip enabled$/, from);
    } else if (step.kind === 'walk') {
      await walk(step);
    } else {
      const golden = readPng(path.join(path.dirname(file), `${step.golden}.png`));
      await door(step);
      await arrival(step, golden);
      matched.push(step.golden);
    }
  }
  assert.equal(doorLines().length, doorsRead, 'a door fired outside the door steps');
  return matched;
}
