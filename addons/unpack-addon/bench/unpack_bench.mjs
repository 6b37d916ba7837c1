// decompress beside unzip on one large archive of many files, on the same disk, alternating:
// each round extracts into a fresh directory (its removal not timed), the archive already in the
// page cache for both. Prints the medians, the ratio and the table row of the README.
//
//   UNPACK_ADDON=build/default/bin/unpack-addon.node node addons/unpack-addon/bench/unpack_bench.mjs [rounds]
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const addon = require(process.env.UNPACK_ADDON);
const rounds = Number(process.argv[2] ?? 5);
const dir = mkdtempSync(join(process.env.UNPACK_BENCH_DIR ?? '/tmp', 'unpack-bench-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

// 4,000 files in 560 directories (80 with 7 each): log-like text (compresses well), half-random bytes (compresses
// a little), small and large, about 200 MB in all.
const tree = join(dir, 'tree');
let total = 0;
for (let index = 0; index < 4000; ++index) {
  const folder = join(tree, `d${index % 80}`, `e${index % 7}`);
  mkdirSync(folder, { recursive: true });
  const size = [512, 4096, 30000, 120000, 260000][index % 5];
  let content;
  if (index % 3 === 0) {
    const noise = randomBytes(size);
    for (let at = 0; at < size; at += 64) noise.fill(0x41, at, Math.min(size, at + 32));
    content = noise;
  } else {
    const line = (at) => `2026-01-01 12:00:${String(at % 60).padStart(2, '0')} worker-${at % 13} handled request ${at * 7919 % 100003}\n`;
    let text = '';
    for (let at = 0; text.length < size; ++at) text += line(at + index);
    content = Buffer.from(text.slice(0, size));
  }
  writeFileSync(join(folder, `f${index}.dat`), content);
  total += size;
}
const archive = join(dir, 'large.zip');
execFileSync('zip', ['-q', '-r', archive, '.'], { cwd: tree });

const timed = async (work) => {
  const started = process.hrtime.bigint();
  await work();
  return Number(process.hrtime.bigint() - started) / 1e6;
};
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const times = { unzip: [], decompress: [] };
execFileSync('unzip', ['-q', '-o', archive, '-d', join(dir, 'warm')]);
rmSync(join(dir, 'warm'), { recursive: true });
for (let round = 0; round < rounds; ++round) {
  for (const tool of round % 2 ? ['decompress', 'unzip'] : ['unzip', 'decompress']) {
    const out = join(dir, `out-${tool}`);
    rmSync(out, { recursive: true, force: true });
    execFileSync('sync');
    times[tool].push(await timed(async () => {
      if (tool === 'unzip') execFileSync('unzip', ['-q', '-o', archive, '-d', out]);
      else await addon.decompress(archive, out);
    }));
  }
}
execFileSync('diff', ['-r', join(dir, 'out-unzip'), join(dir, 'out-decompress')]);
const unzipMs = median(times.unzip);
const decompressMs = median(times.decompress);
const ratio = decompressMs / unzipMs;
console.log(`archive: ${(statSync(archive).size / 1e6).toFixed(1)} MB of ${(total / 1e6).toFixed(1)} MB in 4000 files, ${rounds} rounds each`);
console.log(`unzip ms: ${times.unzip.map((ms) => ms.toFixed(0)).join(' ')}`);
console.log(`decompress ms: ${times.decompress.map((ms) => ms.toFixed(0)).join(' ')}`);
console.log(`ratio decompress/unzip (medians): ${ratio.toFixed(2)}`);
console.log(`| ${(total / 1e6).toFixed(0)} MB, 4,000 files | ${unzipMs.toFixed(0)} ms | ${decompressMs.toFixed(0)} ms | ${ratio.toFixed(2)} |`);
