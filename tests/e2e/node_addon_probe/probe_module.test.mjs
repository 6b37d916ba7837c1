// Loads the probe module into the machine's node and checks its face and its exported symbols.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';

const modulePath = process.env.NODE_ADDON_PROBE;
const require = createRequire(import.meta.url);

test('node loads the module and calls into it', () => {
  const probe = require(modulePath);
  assert.equal(probe.napiVersion, 8);
  assert.equal(probe.twice(21), 42);
  assert.throws(() => probe.twice('x'), { message: 'twice expects a number' });
  assert.throws(() => probe.twice(), { message: 'argument count err: 0, expect: 1' });
});

test('the module exports only its registration and its extra C entry', () => {
  const defined = execFileSync('nm', ['-D', '--defined-only', modulePath], { encoding: 'utf8' })
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => line.trim().split(/\s+/).pop())
    .sort();
  assert.deepEqual(defined, ['napi_register_module_v1', 'node_addon_probe_10_0_twice']);
  const undefinedSymbols = execFileSync('nm', ['-D', '--undefined-only', modulePath], { encoding: 'utf8' });
  assert.match(undefinedSymbols, /napi_create_function/);
});
