// The browser tests' one PNG reader and writer: 8-bit RGB or RGBA pictures without interlacing,
// which is what the golden frames are. Node's zlib inflates, deflates and computes the chunks'
// CRC-32; the rest is the PNG format's chunks and its five row filters.
import fs from 'node:fs';
import zlib from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Bytes per pixel of the colour types read: 2 is RGB, 6 is RGBA.
const CHANNELS = {2: 3, 6: 4};

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// {w, h, channels, data, rgb} of an 8-bit RGB or RGBA PNG without interlacing: data holds the
// pixels as the file has them (3 or 4 bytes each, row after row), rgb the same without alpha.
// Any other file throws an error naming it.
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(SIGNATURE)) {
    throw new Error(`${file} is not a PNG`);
  }
  let header = null;
  const idat = [];
  for (let pos = 8; pos + 8 <= bytes.length;) {
    const len = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      header = body;
    } else if (type === 'IDAT') {
      idat.push(body);
    } else if (type === 'IEND') {
      break;
    }
    pos += 12 + len;
  }
  if (!header) {
    throw new Error(`${file}: no IHDR chunk`);
  }
  const w = header.readUInt32BE(0);
  const h = header.readUInt32BE(4);
  const channels = CHANNELS[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) {
    throw new Error(`${file}: only 8-bit RGB or RGBA without interlacing is read (depth ` +
                    `${header[8]}, colour type ${header[9]}, interlace ${header[12]})`);
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels;
  if (raw.length < h * (stride + 1)) {
    throw new Error(`${file}: the pixel data ends early`);
  }
  const data = Buffer.alloc(h * stride);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const filter = raw[y * (stride + 1)];
    if (filter > 4) {
      throw new Error(`${file}: row ${y} has filter ${filter}`);
    }
    const line = data.subarray(y * stride, (y + 1) * stride);
    raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride && filter !== 0; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (filter === 1) {
        add = a;
      } else if (filter === 2) {
        add = b;
      } else if (filter === 3) {
        add = (a + b) >> 1;
      } else {
        add = paeth(a, b, c);
      }
      line[i] = (line[i] + add) & 0xff;
    }
    prev = line;
  }
  return {w, h, channels, data, rgb: channels === 3 ? data : rgbOfPixels(data, channels)};
}

function rgbOfPixels(data, channels) {
  const out = Buffer.alloc((data.length / channels) * 3);
  for (let i = 0, j = 0; i < data.length; i += channels, j += 3) {
    data.copy(out, j, i, i + 3);
  }
  return out;
}

// RGB rows as a PNG, to look at a frame that differs from its reference.
export function writePng(file, w, h, rgb) {
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    rgb.copy(raw, y * (w * 3 + 1) + 1, y * w * 3, (y + 1) * w * 3);
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body, zlib.crc32(type)), 0);
    return Buffer.concat([head, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  fs.writeFileSync(file, Buffer.concat([
    SIGNATURE, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]));
}
