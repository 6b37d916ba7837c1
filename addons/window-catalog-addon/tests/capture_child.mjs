// A node of its own that takes images of one window back to back, four at a time, until its
// input says the window is gone; then four more, and it prints what it saw and ends by itself.
//   node capture_child.mjs ADDON WINDOW_ID

import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';

const require = createRequire(import.meta.url);
const addon = require(process.argv[2]);
const window = Number(process.argv[3]);

const seen = { total: 0, full: 0, notUint8Array: 0, afterGone: [] };
let gone = false;
let announced = false;

const input = createInterface({ input: process.stdin });
input.on('line', (line) => {
  if (line === 'gone') {
    gone = true;
    input.close();
  }
});

const early = await Promise.all([addon.getWindowImage(-1, false),
  addon.getWindowImage(0x7ffffff0, true)]);
seen.early = early.map((bytes) => bytes.length);

async function capture() {
  const bytes = await addon.getWindowImage(window, false);
  seen.total += 1;
  if (!(bytes instanceof Uint8Array)) seen.notUint8Array += 1;
  if (bytes.length > 0) seen.full += 1;
  if (!announced && bytes.length > 0) {
    announced = true;
    process.stdout.write('capturing\n');
  }
}

while (!gone) {
  await Promise.all([capture(), capture(), capture(), capture()]);
}
const last = await Promise.all([0, 1, 2, 3].map(() => addon.getWindowImage(window, false)));
seen.afterGone = last.map((bytes) => bytes.length);
process.stdout.write(`${JSON.stringify(seen)}\n`);
