// Node loads the add-on; the add-on exports its registration and its C entries, nothing else,
// and its registration function sets the add-on up from JavaScript.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';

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

// Registration from JavaScript, in a node process of its own (settings are kept per process).
function registerInChild(root, body) {
  const script = `
const addon = require(${JSON.stringify(addon)});
${body}
`;
  return spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 60000, env: { ...process.env, FRAME_ROOT: root } });
}

// The text of the log files in the suffix's directory below the work root.
function logsOf(root, suffix) {
  return readdirSync(root, { recursive: true })
    .map((name) => join(root, name))
    .filter((path) => basename(dirname(path)) === suffix && statSync(path).isFile())
    .map((path) => readFileSync(path, 'utf8'))
    .join('');
}

test('m_closure_alloc_reader_manager registers the root, suffix and host versions', () => {
  const root = mkdtempSync(join(tmpdir(), 'frame-reader-js-'));
  try {
    const run = registerInChild(root, `
addon.m_closure_alloc_reader_manager(process.env.FRAME_ROOT, 'js-suffix', ' Info ', false);
addon.m_closure_alloc_reader_manager(process.env.FRAME_ROOT, 'js-second', 'trace', true);
`);
    assert.equal(run.status, 0, run.stdout + run.stderr);
    const first = logsOf(root, 'js-suffix');
    assert.match(first, /root_path:.*, log_suffix:js-suffix, log_level: Info , console:false/);
    assert.match(first, new RegExp(`extra version info: .*node.*${process.versions.node.replaceAll('.', '\\.')}`, 's'));
    const second = logsOf(root, 'js-second');
    assert.match(second, /plugin_g_frame_reader_10_0_register_alloc_info success/);
    // Console output was turned off by the first call and stays off.
    assert.doesNotMatch(run.stdout, /register_alloc_info success/);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

test('m_closure_alloc_reader_manager checks its arguments first', () => {
  const run = registerInChild('', `
const cases = [
  () => addon.m_closure_alloc_reader_manager('a'),
  () => addon.m_closure_alloc_reader_manager(1, 'b', 'info', true),
  () => addon.m_closure_alloc_reader_manager('a', 'b', 'info', 'yes'),
];
for (const call of cases) {
  try { call(); console.log('no throw'); } catch (e) { console.log('threw ' + e.message); }
}
`);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const lines = run.stdout.split('\n').filter((line) => line.startsWith('threw ') || line === 'no throw');
  assert.deepEqual(lines, ['threw argument count err: 1, expect: 4', 'threw A string was expected',
    'threw A boolean was expected']);
});
