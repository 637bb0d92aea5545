// Draws the page's icons (the home-screen icons of its manifest and the favicon) from a few shapes: a
// climber hanging from a ledge on the park's sky colour. Everything lies inside the middle 80 % of the
// square, so that a phone may cut the icon to a circle or a rounded square (a "maskable" icon).
import { deflateSync } from 'node:zlib';

const Sky = [0x9f, 0xb6, 0xcc];
const Ledge = [0x2b, 0x3a, 0x48];
const Climber = [0x3f, 0xb0, 0x5a];
const Samples = 4;

function distanceToSegment(x, y, [ax, ay], [bx, by]) {
  const [dx, dy] = [bx - ax, by - ay];
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Capsules of the climber in fractions of the icon: hands on the ledge, arms up, body and legs hanging.
const Limbs = [
  [[0.5, 0.53], [0.5, 0.66], 0.065],
  [[0.46, 0.5], [0.36, 0.29], 0.032],
  [[0.54, 0.5], [0.64, 0.29], 0.032],
  [[0.48, 0.66], [0.42, 0.82], 0.036],
  [[0.52, 0.66], [0.58, 0.82], 0.036],
];

function colourAt(x, y) {
  if (Math.hypot(x - 0.5, y - 0.4) < 0.06) return Climber;
  if (Limbs.some(([a, b, radius]) => distanceToSegment(x, y, a, b) < radius)) return Climber;
  if (x > 0.18 && x < 0.82 && y > 0.25 && y < 0.31) return Ledge;
  return Sky;
}

/** RGBA pixels of the icon at `size` pixels, each the mean of Samples x Samples points. */
export function drawIcon(size) {
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < Samples; ++sy) {
        for (let sx = 0; sx < Samples; ++sx) {
          const colour = colourAt((px + (sx + 0.5) / Samples) / size, (py + (sy + 0.5) / Samples) / size);
          for (let c = 0; c < 3; ++c) sum[c] += colour[c];
        }
      }
      const at = (py * size + px) * 4;
      for (let c = 0; c < 3; ++c) pixels[at + c] = Math.round(sum[c] / (Samples * Samples));
      pixels[at + 3] = 255;
    }
  }
  return pixels;
}

const CrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

/** An 8-bit RGBA PNG of square RGBA pixels. */
export function encodePng(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

/** An .ico file holding one PNG image (which every browser reads). */
export function encodeIco(size, png) {
  const header = Buffer.alloc(22);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(1, 4);
  header.writeUInt8(size % 256, 6);
  header.writeUInt8(size % 256, 7);
  header.writeUInt16LE(1, 10);
  header.writeUInt16LE(32, 12);
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(22, 18);
  return Buffer.concat([header, png]);
}

/** The page's icon files by name. */
export function makeIcons() {
  const png = (size) => encodePng(size, drawIcon(size));
  return { 'icon-192.png': png(192), 'icon-512.png': png(512), 'favicon.ico': encodeIco(32, png(32)) };
}
