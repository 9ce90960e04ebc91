// tests/web/png.mjs, the browser tests' PNG reader and writer, on PngSuite's pictures
// (tests/data/pngsuite): one without alpha and one with, whose pixels follow simple rules, the
// five row filters against the unfiltered bytes, the pictures it does not read, and a written
// picture read back. No browser is needed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import {readPng, writePng} from './png.mjs';

const SUITE = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'data', 'pngsuite');
const suite = (name) => path.join(SUITE, name);

function pixel(png, x, y) {
  const at = (y * png.w + x) * png.channels;
  return [...png.data.subarray(at, at + png.channels)];
}

test('RGB without alpha', () => {
  // basn2c08: 32 x 32 RGB in four bands of eight rows; in each a value v falls from 255 by one
  // a column and 32 a row, in blue, then green, then red, then in all three (grey). Its rows
  // use the Sub and Paeth filters.
  const png = readPng(suite('basn2c08.png'));
  assert.deepEqual([png.w, png.h, png.channels], [32, 32, 3]);
  for (let y = 0; y < 32; y++) {
    for (let x = 0; x < 32; x++) {
      const v = 255 - 32 * (y % 8) - x;
      const expected = [[255, 255, v], [255, v, 255], [v, 255, 255], [v, v, v]][y >> 3];
      assert.deepEqual(pixel(png, x, y), expected, `(${x}, ${y})`);
    }
  }
  assert.ok(png.rgb.equals(png.data));
});

test('RGBA', () => {
  // basn6a08: 32 x 32 RGBA; alpha rises across every row from 0 to 255 (255 * x / 31, rounded
  // down), and each row has one colour, which goes from red through yellow, green and cyan to
  // blue, eight rows a step. Its rows use the Sub and Paeth filters.
  const png = readPng(suite('basn6a08.png'));
  assert.deepEqual([png.w, png.h, png.channels], [32, 32, 4]);
  const colours = {0: [255, 0, 8], 8: [255, 255, 6], 16: [4, 255, 0], 24: [2, 255, 255],
    31: [0, 32, 255]};
  for (let y = 0; y < 32; y++) {
    const colour = pixel(png, 0, y).slice(0, 3);
    for (let x = 0; x < 32; x++) {
      assert.deepEqual(pixel(png, x, y), [...colour, Math.floor(255 * x / 31)], `(${x}, ${y})`);
      assert.deepEqual([...png.rgb.subarray((y * 32 + x) * 3, (y * 32 + x + 1) * 3)], colour);
    }
    if (y in colours) {
      assert.deepEqual(colour, colours[y], `row ${y}`);
    }
  }
});

test('the five row filters', () => {
  // f00n2c08 to f04n2c08: one 32 x 32 RGB picture, with the number of the filter that every row
  // of the file uses written on it in black. Filter 0 leaves the inflated bytes as they are. A
  // wrong filter would carry its error along the row or down the column, not only where the
  // black digits are.
  const bytes = fs.readFileSync(suite('f00n2c08.png'));
  const at = bytes.indexOf('IDAT');
  const raw = zlib.inflateSync(bytes.subarray(at + 4, at + 4 + bytes.readUInt32BE(at - 4)));
  const expected = Buffer.alloc(32 * 96);
  for (let y = 0; y < 32; y++) {
    assert.equal(raw[y * 97], 0);
    raw.copy(expected, y * 96, y * 97 + 1, (y + 1) * 97);
  }
  assert.ok(readPng(suite('f00n2c08.png')).data.equals(expected));
  for (let kind = 1; kind <= 4; kind++) {
    const name = `f0${kind}n2c08.png`;
    const png = readPng(suite(name));
    assert.deepEqual([png.w, png.h, png.channels], [32, 32, 3], name);
    let differing = 0;
    for (let i = 0; i < expected.length; i += 3) {
      const got = png.data.subarray(i, i + 3);
      const want = expected.subarray(i, i + 3);
      if (!got.equals(want)) {
        differing++;
        assert.ok(got.every((v) => v === 0) || want.every((v) => v === 0),
                  `${name}: pixel ${i / 3} is ${[...got]}, not ${[...want]} nor black`);
      }
    }
    assert.ok(differing > 0 && differing < 128, `${name}: ${differing} pixels differ`);
  }
});

test('what is not read', () => {
  // Interlaced, 16 bits a channel, a palette, grey, and no PNG at all.
  for (const name of ['basi2c08.png', 'basn2c16.png', 'basn3p08.png', 'basn0g08.png', 'README']) {
    assert.throws(() => readPng(suite(name)), (e) => e.message.includes(suite(name)), name);
  }
});

test('a written picture read back', () => {
  // basn2c08 written again: its IHDR chunk, CRC-32 included, is the file's, and every PNG ends
  // with the same IEND chunk, whose CRC-32 is AE 42 60 82.
  const png = readPng(suite('basn2c08.png'));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'png-'));
  try {
    const file = path.join(dir, 'again.png');
    writePng(file, png.w, png.h, png.rgb);
    const written = fs.readFileSync(file);
    const original = fs.readFileSync(suite('basn2c08.png'));
    assert.ok(written.subarray(0, 33).equals(original.subarray(0, 33)));
    assert.ok(written.subarray(-12).equals(Buffer.from('0000000049454e44ae426082', 'hex')));
    const again = readPng(file);
    assert.deepEqual([again.w, again.h, again.channels], [32, 32, 3]);
    assert.ok(again.rgb.equals(png.rgb));
  } finally {
    fs.rmSync(dir, {recursive: true});
  }
});
