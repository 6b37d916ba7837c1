// The main job twice in a row in one work root, as `bash scripts/run.sh` runs it:
//
//   node class_day_twice.mjs <build folder> <work root>
//
// Each run of scripts/class-day/class-day.mjs must end with exit status 0 after its six steps
// and leave no engine-host of the work root running. Its two pictures must pass pngcheck, and
// ImageMagick's reading of each must be the stand-in's picture of the frame number that the
// report names; the frame rate read must be near the stand-ins' fifteen frames a second (more
// than half of it on a busy machine). The second run's pictures must differ from the first's,
// and the frame segments that the first run's live engine left must be gone. Exits 0 when every
// check holds.

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { programsOfRoot, segmentsOf } from '../../../scripts/class-day/run-processes.mjs';

const require = createRequire(import.meta.url);
const { frameNumber, onPattern } = require('../../../packages/hub-client/standin_patterns');
const here = path.dirname(fileURLToPath(import.meta.url));
const [build, root] = process.argv.slice(2).map((p) => path.resolve(p));
const program = path.join(here, '..', '..', '..', 'scripts', 'class-day', 'class-day.mjs');

function runOnce() {
  const run = spawnSync(process.execPath, [program, build, `--work-root=${root}`], { encoding: 'utf8' });
  process.stdout.write(run.stdout + run.stderr);
  assert.equal(run.status, 0, 'the class day failed');
  const lines = run.stdout.trimEnd().split('\n');
  assert.equal(lines.at(-1), 'class day: exit status 0');
  assert.equal(lines.filter((l) => /^step \d+ [^:]+: ok in /.test(l)).length, 6);
  assert.deepEqual(programsOfRoot(path.join(build, 'bin', 'engine-host'), root), [], 'an engine-host is left');
  const engine = Number(/^step 3 live engine: ok in [\d.]+ s, engine-host (\d+) /m.exec(run.stdout)[1]);
  const pictures = { engine };
  for (const [kind, adapter] of [['tencent', 'Tencent'], ['vidoz', 'Vidoz']]) {
    const step = lines.findIndex((l) => l.includes(` ${adapter} class: ok in `));
    const rate = Number(/, ([\d.]+) read per second, \d+ dropped$/.exec(lines[step])[1]);
    assert.ok(rate > 7.5 && rate < 20, `${adapter}: ${rate} frames read per second`);
    const [, file, number] = /^ {2}picture: (.+) \(frame (\d+)\)$/.exec(lines[step + 2]);
    const png = path.resolve(file);
    execFileSync('pngcheck', ['-q', png]);
    const rgba = execFileSync('convert', [png, '-depth', '8', 'rgba:-']);
    const [width, height] = execFileSync('identify', ['-format', '%w %h', png], { encoding: 'utf8' })
      .split(' ').map(Number);
    assert.equal(frameNumber(rgba), Number(number), png);
    assert.ok(onPattern(kind, rgba, width, height, Number(number), true), `${png} is not the stand-in's picture`);
    pictures[kind] = rgba;
  }
  return pictures;
}

const first = runOnce();
const second = runOnce();
for (const kind of ['tencent', 'vidoz']) assert.ok(!first[kind].equals(second[kind]), `${kind}: the same picture twice`);
// The first live engine's frame segments outlived it; the second engine's first writer removed them.
assert.deepEqual(segmentsOf(first.engine), [], 'the first run\'s segments are left');
