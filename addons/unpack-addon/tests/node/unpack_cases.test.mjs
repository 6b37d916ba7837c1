// decompress on the cases of its contract and on hostile archives: empty and directory-only
// archives, names that are skipped, a/../b.txt, a trailing-slash entry with data, a link entry,
// an encrypted third entry, no archive at all, wrong arguments; a link planted in the target, an
// entry whose data does not match its checksum, entries that share one local header (beside
// unzip's refusal of them), a read-only file from a first run, a target that is a directory; and
// many extractions at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  statSync, symlinkSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateRawSync } from 'node:zlib';
import { zipOf } from './zip_writer.mjs';

const require = createRequire(import.meta.url);
const addonPath = process.env.UNPACK_ADDON;
const addon = require(addonPath);
const dir = mkdtempSync(join(tmpdir(), 'unpack-cases-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
let counter = 0;
const fresh = (name) => join(dir, `${name}-${counter++}`);

const stored = (name, text, more = {}) => ({ name, stored: Buffer.from(text), ...more });
function archive(entries) {
  const path = fresh('archive.zip');
  writeFileSync(path, zipOf(entries));
  return path;
}
const failure = (message) => (error) =>
  error instanceof Error && error.code === 'GenericFailure' && error.message === message;

test('the module registers its three functions', () => {
  assert.deepEqual(Object.keys(addon), ['decompress', 'removeDir', 'getDirSize']);
  for (const name of Object.keys(addon)) assert.equal(typeof addon[name], 'function');
  // zlib, liblzma and libzstd are inside, hidden: none of their calls can bind to node's own zlib.
  const defined = execFileSync('nm', ['-D', '--defined-only', addonPath], { encoding: 'utf8' });
  assert.deepEqual(defined.trim().split('\n').map((line) => line.split(' ').pop()), ['napi_register_module_v1']);
  const undefinedSymbols = execFileSync('nm', ['-D', '--undefined-only', addonPath], { encoding: 'utf8' });
  assert.doesNotMatch(undefinedSymbols, / U (inflate|crc32|lzma_|ZSTD_)/);
  assert.doesNotMatch(execFileSync('ldd', [addonPath], { encoding: 'utf8' }), /libz\.so|liblzma|libzstd/);
});

test('an empty archive creates nothing, not even dest', async () => {
  const dest = fresh('dest');
  assert.equal((await addon.decompress(archive([]), dest)).fileCount, 0);
  assert.equal(existsSync(dest), false);
});

test('a directory-only archive makes its directories and counts no file', async () => {
  const dest = fresh('dest');
  const result = await addon.decompress(archive([stored('one/', ''), stored('one/two/', ''), stored('three/', '')]), dest);
  assert.equal(result.fileCount, 0);
  assert.deepEqual(readdirSync(dest, { recursive: true }).sort(), ['one', 'one/two', 'three']);
});

test('a/b/c.txt without directory entries makes its directories', async () => {
  const dest = fresh('dest');
  assert.equal((await addon.decompress(archive([stored('a/b/c.txt', 'deep')]), dest)).fileCount, 1);
  assert.equal(readFileSync(join(dest, 'a/b/c.txt'), 'utf8'), 'deep');
});

test('names climbing out, from the root or with a NUL are skipped and not counted', async () => {
  const dest = fresh('dest');
  const result = await addon.decompress(archive([stored('../evil.txt', 'x'), stored('/etc/evil.txt', 'x'),
    stored(Buffer.from('nul\0evil.txt'), 'x'), stored('a/../../evil.txt', 'x'), stored('kept.txt', 'kept')]), dest);
  assert.equal(result.fileCount, 1);
  assert.deepEqual(readdirSync(dest), ['kept.txt']);
  assert.equal(existsSync(join(dir, 'evil.txt')), false);
});

test('a/../b.txt lands on dest/b.txt and a trailing-slash entry with data is a directory', async () => {
  const dest = fresh('dest');
  const result = await addon.decompress(archive([stored('a/../b.txt', 'b'), stored('folder/', 'data that is ignored')]), dest);
  assert.equal(result.fileCount, 1);
  assert.equal(readFileSync(join(dest, 'b.txt'), 'utf8'), 'b');
  assert.ok(statSync(join(dest, 'folder')).isDirectory());
  assert.deepEqual(readdirSync(join(dest, 'folder')), []);
});

test('a link entry becomes a file holding its target\'s text', async () => {
  const source = fresh('links');
  mkdirSync(source);
  writeFileSync(join(source, 'real.txt'), 'real');
  symlinkSync('real.txt', join(source, 'link.txt'));
  const zipped = fresh('links.zip');
  execFileSync('zip', ['-q', '-y', zipped, 'real.txt', 'link.txt'], { cwd: source });
  const dest = fresh('dest');
  assert.equal((await addon.decompress(zipped, dest)).fileCount, 2);
  assert.ok(lstatSync(join(dest, 'link.txt')).isFile());
  assert.equal(readFileSync(join(dest, 'link.txt'), 'utf8'), 'real.txt');
});

test('an encrypted third entry rejects naming src, with the first two on disk', async () => {
  const source = fresh('secret');
  mkdirSync(source);
  for (const name of ['one.txt', 'two.txt', 'three.txt']) writeFileSync(join(source, name), name);
  const zipped = fresh('secret.zip');
  execFileSync('zip', ['-q', zipped, 'one.txt', 'two.txt'], { cwd: source });
  execFileSync('zip', ['-q', '-P', 'password', zipped, 'three.txt'], { cwd: source });
  const dest = fresh('dest');
  await assert.rejects(addon.decompress(zipped, dest),
    failure(`Error with file ${zipped}: unsupported Zip archive: Password required to decrypt file`));
  assert.deepEqual(readdirSync(dest).sort(), ['one.txt', 'two.txt']);
});

test('a file that is no archive, a missing one and an unknown method reject with their texts', async () => {
  const text = fresh('text.zip');
  writeFileSync(text, 'just some text, no archive');
  await assert.rejects(addon.decompress(text, fresh('dest')),
    failure(`Error with file ${text}: invalid Zip archive: Could not find central directory end`));
  const missing = fresh('missing.zip');
  await assert.rejects(addon.decompress(missing, fresh('dest')),
    failure(`Error with file ${missing}: No such file or directory (os error 2)`));
  const imploded = archive([stored('old.txt', 'x', { method: 6 })]);
  await assert.rejects(addon.decompress(imploded, fresh('dest')),
    failure(`Error with file ${imploded}: unsupported Zip archive: Compression method not supported`));
});

test('arguments of another type throw at once, and no promise is made', () => {
  const cases = [
    [() => addon.decompress('a.zip', 42), 'StringExpected', 'expected String, got Number 42'],
    [() => addon.decompress(undefined, 'dest'), 'StringExpected', 'expected String, got Undefined'],
    [() => addon.decompress('a.zip'), 'StringExpected', 'expected String, got Undefined'],
  ];
  for (const [call, code, message] of cases)
    assert.throws(call, (error) => error.code === code && error.message === message, message);
});

test('a link planted in dest is never followed: the outside stays empty, earlier entries stay', async () => {
  const dest = fresh('dest');
  const outside = fresh('outside');
  mkdirSync(dest);
  mkdirSync(outside);
  symlinkSync(outside, join(dest, 'planted'));
  const hostile = archive([stored('first.txt', '1'), stored('planted/escaped.txt', 'out'), stored('last.txt', '3')]);
  await assert.rejects(addon.decompress(hostile, dest),
    failure(`Error with file ${join(dest, 'planted/escaped.txt')}: Too many levels of symbolic links (os error 40)`));
  assert.deepEqual(readdirSync(outside), []);
  assert.equal(readFileSync(join(dest, 'first.txt'), 'utf8'), '1');
  assert.equal(existsSync(join(dest, 'last.txt')), false);
  // dest itself may be a link.
  const linked = fresh('linked-dest');
  symlinkSync(outside, linked);
  assert.equal((await addon.decompress(archive([stored('inside.txt', 'in')]), linked)).fileCount, 1);
  assert.equal(readFileSync(join(outside, 'inside.txt'), 'utf8'), 'in');
});

test('data that does not match its checksum leaves no file, and an older one unchanged', async () => {
  const dest = fresh('dest');
  mkdirSync(dest);
  writeFileSync(join(dest, 'older.txt'), 'the older file');
  const damaged = archive([stored('good.txt', 'good'),
    stored('older.txt', 'replacement', { crc: crc32('replacement') ^ 1 }),
    stored('never.txt', 'never', { crc: crc32('never') ^ 1 })]);
  await assert.rejects(addon.decompress(damaged, dest),
    failure(`Error with file ${join(dest, 'older.txt')}: Invalid checksum`));
  assert.equal(readFileSync(join(dest, 'older.txt'), 'utf8'), 'the older file');
  const fresher = archive([stored('never.txt', 'never', { crc: crc32('never') ^ 1 })]);
  await assert.rejects(addon.decompress(fresher, dest), failure(`Error with file ${join(dest, 'never.txt')}: Invalid checksum`));
  assert.deepEqual(readdirSync(dest).sort(), ['good.txt', 'older.txt']);
});

test('entries over one local header are refused before anything is written, as unzip refuses them', async () => {
  const zeros = Buffer.alloc(1 << 20);
  const bomb = { name: 'bomb-0.bin', stored: deflateRawSync(zeros), content: zeros, method: 8 };
  const entries = [bomb, ...Array.from({ length: 49 }, (_, index) => ({ ...bomb, name: `bomb-${index + 1}.bin`, localAt: 0 }))];
  const path = archive(entries);
  const unzip = spawnSync('unzip', ['-t', path], { encoding: 'utf8' });
  assert.equal(unzip.status, 12, unzip.stdout + unzip.stderr);
  assert.match(unzip.stdout + unzip.stderr, /overlapped components \(possible zip bomb\)/);
  const dest = fresh('dest');
  await assert.rejects(addon.decompress(path, dest),
    failure(`Error with file ${path}: invalid Zip archive: Overlapped components (possible zip bomb)`));
  assert.equal(existsSync(dest), false);
});

test('a second run replaces every file, a read-only one too, with new files of mode 0o666 less the mask', () => {
  const dest = fresh('dest');
  const first = archive([stored('a.txt', 'first a'), stored('sub/b.txt', 'first b')]);
  const second = archive([stored('a.txt', 'second a'), stored('sub/b.txt', 'second b')]);
  const script = `const addon = require(${JSON.stringify(addonPath)});
const fs = require('fs');
process.umask(0o027);
(async () => {
  await addon.decompress(${JSON.stringify(first)}, ${JSON.stringify(dest)});
  fs.chmodSync(${JSON.stringify(join(dest, 'a.txt'))}, 0o444);
  const result = await addon.decompress(${JSON.stringify(second)}, ${JSON.stringify(dest)});
  console.log(JSON.stringify({ result, mode: fs.statSync(${JSON.stringify(join(dest, 'a.txt'))}).mode & 0o7777 }));
})();`;
  const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.status, 0, run.stderr);
  const { result, mode } = JSON.parse(run.stdout);
  assert.equal(result.fileCount, 2);
  assert.equal(mode, 0o640);
  assert.equal(readFileSync(join(dest, 'a.txt'), 'utf8'), 'second a');
  assert.equal(readFileSync(join(dest, 'sub/b.txt'), 'utf8'), 'second b');
});

test('a file entry onto an existing directory fails with the system\'s is-a-directory text', async () => {
  const dest = fresh('dest');
  mkdirSync(join(dest, 'taken'), { recursive: true });
  await assert.rejects(addon.decompress(archive([stored('taken', 'x')]), dest),
    failure(`Error with file ${join(dest, 'taken')}: Is a directory (os error 21)`));
});

test('many extractions at once settle apart, and node then exits by itself', () => {
  const jobs = Array.from({ length: 40 }, (_, index) => ({
    src: archive(Array.from({ length: index % 5 + 1 }, (__, file) => stored(`f${file}.txt`, `${index}/${file}`))),
    dest: fresh('dest'),
  }));
  const script = `const addon = require(${JSON.stringify(addonPath)});
const jobs = ${JSON.stringify(jobs)};
Promise.all(jobs.map((job) => addon.decompress(job.src, job.dest))).then((all) => console.log(JSON.stringify(all.map((r) => r.fileCount))));`;
  const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.signal, null, 'node had to be killed');
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(JSON.parse(run.stdout), jobs.map((_, index) => index % 5 + 1));
  jobs.forEach((job, index) => assert.equal(readFileSync(join(job.dest, 'f0.txt'), 'utf8'), `${index}/0`));
});
