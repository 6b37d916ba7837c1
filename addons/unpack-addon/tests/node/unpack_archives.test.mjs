// decompress on archives that real tools made of one tree of the test: zip (Deflate, stored, ZIP64
// forced), 7z (Deflate64, BZip2, LZMA), Python's zipfile (stored, deflate, bzip2, lzma, code page
// 437 names, a Unicode path field) and the test's own writer for Zstandard and XZ (data from the
// zstd and xz tools). Each extraction must equal what unzip -o gives (7z x for methods unzip
// lacks: LZMA, Zstandard; the tree itself for XZ, since 7z 26.02 refuses the XZ stream of an
// empty file; Python's zipfile for code page 437 names, which unzip leaves as raw bytes), diff -r
// clean, and count the files. zip 3.0 here writes UTF-8 names without the language-encoding flag
// or a Unicode path field; such names read as code page 437 (as the reader must), where unzip
// keeps their bytes, so zip's archives leave the tree's non-ASCII names out.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { inflateRawSync } from 'node:zlib';
import { zipOf } from './zip_writer.mjs';

const require = createRequire(import.meta.url);
const addon = require(process.env.UNPACK_ADDON);
const dir = mkdtempSync(join(tmpdir(), 'unpack-archives-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
const tree = join(dir, 'tree');

// Text, an empty file, random bytes whose second half repeats the first 40 KiB back (beyond
// Deflate's window), deep directories and UTF-8 names.
function makeTree() {
  const file = (path, content) => {
    mkdirSync(join(tree, path, '..'), { recursive: true });
    writeFileSync(join(tree, path), content);
  };
  const block = randomBytes(40 * 1024);
  file('readme.txt', 'a small text\n');
  file('data/empty.txt', '');
  file('data/repeated.bin', Buffer.concat([block, block, randomBytes(1000), block]));
  file('deep/er/still/lines.log', Array.from({ length: 5000 }, (_, index) => `line ${index % 97} of the log\n`).join(''));
  file('grüße/ünïcödé €.txt', 'non-ASCII names\n');
}

function filesUnder(root) {
  return readdirSync(root, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile()).length;
}

function run(command, args, cwd = dir) {
  execFileSync(command, args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
}

// The trees are equal: diff -r prints nothing and succeeds.
function assertSameTree(reference, extracted, label) {
  const diff = spawnSync('diff', ['-r', reference, extracted], { encoding: 'utf8' });
  assert.equal(diff.status, 0, `${label}: ${diff.stdout}${diff.stderr}`);
}

const python = `
import struct, sys, zipfile, zlib, os
root, out = sys.argv[1], sys.argv[2]
files = sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)
for name, method in [('py-stored', zipfile.ZIP_STORED), ('py-deflate', zipfile.ZIP_DEFLATED),
                     ('py-bzip2', zipfile.ZIP_BZIP2), ('py-lzma', zipfile.ZIP_LZMA)]:
    with zipfile.ZipFile(os.path.join(out, name + '.zip'), 'w', method) as archive:
        for path in files:
            archive.write(os.path.join(root, path), path)
class Cp437Info(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp437'), self.flag_bits
with zipfile.ZipFile(os.path.join(out, 'py-cp437.zip'), 'w', zipfile.ZIP_DEFLATED) as archive:
    for name in ['caf\\u00e9/\\u00e4\\u00f1\\u00bd.txt', '\\u2591\\u2592\\u2593/\\u03b1\\u00df\\u03c0.txt', 'plain.txt']:
        archive.writestr(Cp437Info(name), name.encode() * 3)
with zipfile.ZipFile(os.path.join(out, 'py-unicode-field.zip'), 'w', zipfile.ZIP_DEFLATED) as archive:
    for stored, real in [('fallback-1.txt', '\\u00fcn\\u00efc\\u00f6d\\u00e9.txt'), ('dir/fallback-2.txt', 'd\\u00efr/\\u20ac.txt')]:
        info = zipfile.ZipInfo(stored)
        text = real.encode()
        info.extra = struct.pack('<HHBI', 0x7075, 5 + len(text), 1, zlib.crc32(stored.encode())) + text
        archive.writestr(info, real.encode())
`;

// The tree through the zstd or xz tool, one entry per file.
function toolArchive(method, tool) {
  const entries = readdirSync(tree, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => {
      const path = join(entry.parentPath ?? entry.path, entry.name);
      const content = readFileSync(path);
      return { name: relative(tree, path), stored: execFileSync(tool, ['-c', path]), content, method, flags: 0x800 };
    });
  return zipOf(entries);
}

const archives = [
  ['zip-deflate.zip', 'unzip'],
  ['zip-stored.zip', 'unzip'],
  ['zip64.zip', 'unzip'],
  ['7z-deflate64.zip', 'unzip'],
  ['7z-bzip2.zip', 'unzip'],
  ['7z-lzma.zip', '7z'],
  ['py-stored.zip', 'unzip'],
  ['py-deflate.zip', 'unzip'],
  ['py-bzip2.zip', 'unzip'],
  ['py-lzma.zip', '7z'],
  ['py-cp437.zip', 'python'],
  ['py-unicode-field.zip', 'unzip'],
  ['zstd.zip', '7z'],
  ['xz.zip', 'tree'],
];

before(() => {
  makeTree();
  for (const [name, options] of [['zip-deflate.zip', []], ['zip-stored.zip', ['-0']], ['zip64.zip', ['-fz']]])
    run('zip', ['-q', '-r', ...options, join(dir, name), '.', '-x', 'grüße/*'], tree);
  for (const [name, method] of [['7z-deflate64.zip', 'Deflate64'], ['7z-bzip2.zip', 'BZip2'], ['7z-lzma.zip', 'LZMA']])
    run('7z', ['a', '-tzip', `-mm=${method}`, join(dir, name), '.'], tree);
  run('python3', ['-c', python, tree, dir]);
  writeFileSync(join(dir, 'zstd.zip'), toolArchive(93, 'zstd'));
  writeFileSync(join(dir, 'xz.zip'), toolArchive(95, 'xz'));
});

// What the reference tool extracts from the archive.
function reference(name, tool) {
  const out = join(dir, `reference-${name}`);
  mkdirSync(out);
  if (tool === 'unzip') run('unzip', ['-q', '-o', join(dir, name), '-d', out]);
  else if (tool === '7z') run('7z', ['x', '-y', `-o${out}`, join(dir, name)]);
  else if (tool === 'python') run('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])', join(dir, name), out]);
  else return tree;
  return out;
}

for (const [name, tool] of archives) {
  test(`${name} extracts as ${tool === 'tree' ? 'the tree it was made of' : `${tool} extracts it`}`, async () => {
    const expected = reference(name, tool);
    const out = join(dir, `out-${name}`);
    const result = await addon.decompress(join(dir, name), out);
    assert.deepEqual(Object.keys(result), ['totalTime', 'fileCount']);
    assert.ok(Number.isInteger(result.totalTime) && result.totalTime >= 0);
    assert.equal(result.fileCount, filesUnder(expected));
    assertSameTree(expected, out, name);
  });
}

test('the methods, names and records the archives hold are the ones meant', () => {
  const listing = (name) => execFileSync('7z', ['l', '-slt', join(dir, name)], { encoding: 'utf8' });
  assert.match(listing('7z-deflate64.zip'), /Method = Deflate64/);
  assert.match(listing('7z-bzip2.zip'), /Method = BZip2/);
  assert.match(listing('7z-lzma.zip'), /Method = LZMA/);
  assert.match(listing('py-lzma.zip'), /Method = LZMA/);
  assert.match(listing('py-bzip2.zip'), /Method = BZip2/);
  const zip64 = readFileSync(join(dir, 'zip64.zip'));
  assert.ok(zip64.includes(Buffer.from([0x50, 0x4b, 0x06, 0x06])), 'a ZIP64 end record');
  const cp437 = readFileSync(join(dir, 'py-cp437.zip'));
  assert.ok(cp437.includes(Buffer.from([0x63, 0x61, 0x66, 0x82, 0x2f])), 'the name caf\\x82/ in code page 437');
  assert.deepEqual(readdirSync(join(dir, 'out-py-unicode-field.zip')).sort(), ['dïr', 'ünïcödé.txt']);
  for (const name of ['zstd.zip', '7z-deflate64.zip']) assertSameTree(tree, join(dir, `out-${name}`), name);
  // The Deflate64 data of the repeating file uses what Deflate lacks: zlib does not read it back.
  const raw = execFileSync('python3', ['-c', `import struct, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
info = archive.getinfo('data/repeated.bin')
data = open(sys.argv[1], 'rb').read()
names, extras = struct.unpack('<HH', data[info.header_offset + 26:info.header_offset + 30])
start = info.header_offset + 30 + names + extras
sys.stdout.buffer.write(data[start:start + info.compress_size])`, join(dir, '7z-deflate64.zip')]);
  const original = readFileSync(join(tree, 'data/repeated.bin'));
  let inflated;
  try { inflated = inflateRawSync(raw); } catch { inflated = null; }
  assert.ok(!inflated?.equals(original), 'the stream is no plain Deflate');
});
