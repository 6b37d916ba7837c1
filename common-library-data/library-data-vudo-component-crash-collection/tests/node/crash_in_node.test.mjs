// Crash capture armed inside node leaves node's own fault handling working: a WebAssembly
// memory access out of bounds is still a JavaScript exception, while a real crash is captured.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const addon = process.env.CRASH_ARM_ADDON;

// (module (memory 1) (func (export "load") (param i32) (result i32) local.get 0 i32.load))
const wasm = [0, 97, 115, 109, 1, 0, 0, 0, 1, 6, 1, 96, 1, 127, 1, 127, 3, 2, 1, 0, 5, 3, 1, 0,
  1, 7, 8, 1, 4, 108, 111, 97, 100, 0, 0, 10, 9, 1, 7, 0, 32, 0, 40, 2, 0, 11];

const child = `
const addon = require(${JSON.stringify(addon)});
if (!addon.arm()) process.exit(3);
const instance = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array(${JSON.stringify(wasm)})));
for (let i = 0; i < 3; ++i) {
  try { instance.exports.load(1 << 20); console.log('no trap'); }
  catch (e) { console.log('caught ' + e.constructor.name + ': ' + e.message); }
}
console.log('loaded ' + instance.exports.load(0));
if (process.argv.includes('crash')) addon.crash();
`;

function runChild(root, ...args) {
  return spawnSync(process.execPath, ['-e', child, '--', ...args,
    `--rooting-directory=${root}`, '--log-directory-suffix=node-crash', '--console-log=1'],
    { encoding: 'utf8', timeout: 60000 });
}

function dumpsIn(root) {
  return readdirSync(root, { recursive: true }).filter((name) => name.endsWith('.dmp'));
}

test('a WebAssembly bounds trap stays a JavaScript exception', () => {
  const root = mkdtempSync(join(tmpdir(), 'crash-in-node-'));
  try {
    const run = runChild(root);
    assert.equal(run.status, 0, run.stdout + run.stderr);
    const caught = run.stdout.split('\n').filter((line) => line.startsWith('caught '));
    assert.deepEqual(caught, Array(3).fill('caught RuntimeError: memory access out of bounds'));
    assert.match(run.stdout, /loaded 0/);
    assert.deepEqual(dumpsIn(root), []);
    assert.doesNotMatch(run.stdout, /crash info: /);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

test('a real crash in node is still captured', () => {
  const root = mkdtempSync(join(tmpdir(), 'crash-in-node-'));
  try {
    const run = runChild(root, 'crash');
    assert.equal(run.signal, 'SIGSEGV', run.stdout + run.stderr);
    assert.match(run.stdout, /caught RuntimeError/);
    assert.match(run.stdout, /crash info: handle process id: /);
    assert.equal(dumpsIn(root).length, 1, run.stdout);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});
