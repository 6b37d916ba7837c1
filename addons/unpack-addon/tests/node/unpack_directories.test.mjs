// removeDir and getDirSize in child nodes, with their standard-output and standard-error lines:
// a missing directory and its skip line, a file in the directory's place, kept names, a link to
// an outside directory removed as a link, a link given as the directory, a removal the system
// refuses (a user without the right to it), a name that is not UTF-8, argument errors; sizes
// equal to find -L's on trees with links, missing paths skipped, and links back to an ancestor.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync,
  writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const addonPath = process.env.UNPACK_ADDON;
const addon = require(addonPath);
const dir = mkdtempSync(join(tmpdir(), 'unpack-directories-'));
chmodSync(dir, 0o755);
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
let counter = 0;
const fresh = (name) => join(dir, `${name}-${counter++}`);

function file(path, size = 1) {
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, Buffer.alloc(size, 0x61));
}

// The call in a node of its own (as `user` when given); its outcome and the lines it wrote.
function inChild(call, options = {}) {
  const script = `const addon = require(${JSON.stringify(addonPath)});
${call}.then((value) => console.log('result:' + JSON.stringify({ value: typeof value === 'bigint' ? value.toString() + 'n' : value })),
  (error) => console.log('result:' + JSON.stringify({ error: { code: error.code, message: error.message } })));`;
  const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000, ...options });
  assert.equal(run.status, 0, run.stderr);
  const [lines, result] = run.stdout.split('result:');
  return { ...JSON.parse(result), stdout: lines.split('\n').filter(Boolean), stderr: run.stderr.split('\n').filter(Boolean) };
}

const finishLine = (stats, path) =>
  new RegExp(`^clear dir finish,duration:\\d+ms,total_count:${stats.totalCount},fail_count:${stats.failCount},path:${path.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);

test('a missing directory resolves empty with its skip line', () => {
  const missing = fresh('missing');
  const outcome = inChild(`addon.removeDir(${JSON.stringify(missing)}, [])`);
  assert.deepEqual(outcome.value, { failPaths: [], totalCount: 0, failCount: 0, durationMs: 0 });
  assert.deepEqual(outcome.stdout, [`clear_dir skip,no path:${missing}`]);
});

test('a file in the directory\'s place rejects with the not-a-directory text', async () => {
  const path = fresh('file');
  file(path);
  await assert.rejects(addon.removeDir(path, []),
    (error) => error.code === 'GenericFailure' && error.message === 'Not a directory (os error 20)');
});

test('only the top names kept stay; a link to an outside directory goes as a link', () => {
  const target = fresh('dir');
  const outside = fresh('outside');
  file(join(target, 'keep.txt'));
  file(join(target, 'a.txt'));
  file(join(target, 'sub/keep.txt'));
  file(join(outside, 'precious.txt'));
  symlinkSync(outside, join(target, 'outside-link'));
  const outcome = inChild(`addon.removeDir(${JSON.stringify(target)}, ['keep.txt'])`);
  assert.deepEqual(Object.keys(outcome.value), ['failPaths', 'totalCount', 'failCount', 'durationMs']);
  assert.deepEqual({ ...outcome.value, durationMs: 0 }, { failPaths: [], totalCount: 3, failCount: 0, durationMs: 0 });
  assert.deepEqual(readdirSync(target), ['keep.txt']);
  assert.deepEqual(readdirSync(outside), ['precious.txt']);
  assert.equal(outcome.stdout.length, 1);
  assert.match(outcome.stdout[0], finishLine(outcome.value, target));
  assert.deepEqual(outcome.stderr, []);
});

test('a link given as the directory empties the directory it points to and stays', () => {
  const real = fresh('real');
  file(join(real, 'one.txt'));
  file(join(real, 'deep/two.txt'));
  const link = fresh('link');
  symlinkSync(real, link);
  const outcome = inChild(`addon.removeDir(${JSON.stringify(link)}, [])`);
  assert.equal(outcome.value.totalCount, 2);
  assert.ok(lstatSync(link).isSymbolicLink());
  assert.deepEqual(readdirSync(real), []);
});

test('a removal the system refuses is listed once, and the run goes on', () => {
  const target = fresh('refusing');
  file(join(target, 'a.txt'));
  file(join(target, 'locked/inner.txt'));
  file(join(target, 'z.txt'));
  chmodSync(target, 0o777);
  chmodSync(join(target, 'locked'), 0o555);
  // root may remove anything: the removal runs as nobody there.
  const options = process.getuid() === 0 ? { uid: 65534, gid: 65534 } : {};
  const outcome = inChild(`addon.removeDir(${JSON.stringify(target)}, [])`, options);
  chmodSync(join(target, 'locked'), 0o755);
  const locked = join(target, 'locked');
  assert.deepEqual({ ...outcome.value, durationMs: 0 }, { failPaths: [locked], totalCount: 3, failCount: 1, durationMs: 0 });
  assert.deepEqual(outcome.stderr, [`del err,path:${locked},err:Permission denied (os error 13)`]);
  assert.match(outcome.stdout[0], finishLine(outcome.value, target));
  assert.deepEqual(readdirSync(target), ['locked']);
});

test('a name that is not UTF-8 rejects, and that entry stays', () => {
  const target = fresh('names');
  mkdirSync(target);
  writeFileSync(Buffer.concat([Buffer.from(`${target}/bad-`), Buffer.from([0xff, 0xfe])]), 'x');
  const outcome = inChild(`addon.removeDir(${JSON.stringify(target)}, [])`);
  assert.deepEqual(outcome.error, { code: 'GenericFailure', message: `the name of an entry of ${target} is not valid UTF-8` });
  assert.equal(readdirSync(target).length, 1);
});

test('removeDir and getDirSize throw at once for arguments of another type', () => {
  const cases = [
    [() => addon.removeDir(7, []), 'StringExpected'],
    [() => addon.removeDir('dir', 'keep.txt'), 'ArrayExpected'],
    [() => addon.removeDir('dir', ['a', 5]), 'StringExpected'],
    [() => addon.removeDir('dir'), 'ArrayExpected'],
    [() => addon.getDirSize('path'), 'ArrayExpected'],
    [() => addon.getDirSize([null]), 'StringExpected'],
  ];
  for (const [call, code] of cases) assert.throws(call, (error) => error.code === code, String(call));
});

test('getDirSize equals find -L on trees with links; missing paths are skipped', async () => {
  const tree = fresh('tree');
  file(join(tree, 'ten.bin'), 10);
  file(join(tree, 'sub/three.bin'), 3);
  file(join(tree, 'sub/deeper/big.bin'), 100000);
  mkdirSync(join(tree, 'empty'));
  const other = fresh('other');
  file(join(other, 'seven.bin'), 7);
  symlinkSync(join(tree, 'ten.bin'), join(tree, 'sub/ten-again.bin'));
  symlinkSync(other, join(tree, 'other-link'));
  const paths = [tree, fresh('missing'), join(tree, 'ten.bin'), other];
  const found = paths.filter((path) => existsSync(path));
  const expected = execFileSync('find', ['-L', ...found, '-type', 'f', '-printf', '%s\\n'], { encoding: 'utf8' })
    .split('\n').filter(Boolean).reduce((sum, size) => sum + BigInt(size), 0n);
  assert.equal(await addon.getDirSize(paths), expected);
  assert.equal(expected, 10n + 3n + 100000n + 10n + 7n + 10n + 7n);
});

test('getDirSize of nothing, an empty directory and a 10-byte file beside an empty one', async () => {
  const empty = fresh('empty');
  mkdirSync(empty);
  const small = fresh('small');
  file(join(small, 'ten.bin'), 10);
  mkdirSync(join(small, 'nothing'));
  assert.equal(await addon.getDirSize([]), 0n);
  assert.equal(await addon.getDirSize([empty]), 0n);
  assert.equal(await addon.getDirSize([small]), 10n);
  assert.equal(await addon.getDirSize([join(small, 'ten.bin'), join(small, 'ten.bin')]), 20n);
});

test('links that lead back to an ancestor end the descent at once', async () => {
  const tree = fresh('loops');
  file(join(tree, 'a/b/file.bin'), 5);
  symlinkSync(tree, join(tree, 'a/b/to-root'));
  symlinkSync(join(tree, 'a'), join(tree, 'a/b/to-a'));
  symlinkSync('.', join(tree, 'a/self'));
  const started = Date.now();
  assert.equal(await addon.getDirSize([tree]), 5n);
  assert.ok(Date.now() - started < 5000);
  const dangling = fresh('dangling');
  mkdirSync(dangling);
  symlinkSync(join(dangling, 'gone'), join(dangling, 'broken'));
  await assert.rejects(addon.getDirSize([dangling]),
    (error) => error.code === 'GenericFailure' && error.message === 'No such file or directory (os error 2)');
});
