// Node loads the add-on; the add-on exports its registration and its C entries, nothing else.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';

const addon = process.env.FRAME_READER_ADDON;
const require = createRequire(import.meta.url);

test('node loads the add-on', () => {
  assert.equal(typeof require(addon), 'object');
});

test('the add-on exports its module entry and its C entries only', () => {
  const defined = execFileSync('nm', ['-D', '--defined-only', addon], { encoding: 'utf8' })
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => line.trim().split(/\s+/).pop())
    .sort();
  const expected = ['napi_register_module_v1', ...process.env.FRAME_READER_EXPORTS.split(',')].sort();
  assert.deepEqual(defined, expected);
});
