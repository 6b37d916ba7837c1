// The Vidoz utility exports through koffi, each case in a node process of its own: the launch
// parameters of the process handed back encoded (protoc --decode), the build description, the
// camera check over the stand-in's status setting, the one-at-a-time PNG saver (pngcheck), the
// resource pool and the final wait.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import { protocDecode } from './support/ipc_messages.mjs';
import { logText, tempRoot } from './support/ipc_processes.mjs';
import { launchParameter } from './support/shm_frames.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function run(name, args = {}, extra = [], env = {}) {
  const root = env.VIRAV_DATA_ROOT ?? tempRoot('vidoz');
  const out = spawnSync(process.execPath, [path.join(here, 'support/vidoz_process.mjs'), name,
    JSON.stringify(args), ...extra], { env: { ...process.env, VIRAV_DATA_ROOT: root, ...env }, timeout: 60000 });
  assert.equal(out.status, 0, out.stderr.toString());
  const line = out.stdout.toString().split('\n').find((l) => l.startsWith(`{"${name}"`));
  return { result: JSON.parse(line)[name], root };
}

test('10 hands the launch parameters of the process back encoded; 21 the build description', () => {
  const root = tempRoot('launch');
  const decodeRequest = (hex) => protocDecode('ipc_addon.business.service_parameter.ServiceParameterRequest',
    'proto_ipc_addon/business/service_parameter.proto', Buffer.from(hex, 'hex'));
  const found = run('init', {}, [launchParameter(true)], { VIRAV_DATA_ROOT: root });
  assert.equal(found.result.result, 0);
  assert.match(decodeRequest(found.result.answer), /console_log_output: true\nusing_shared_memory: true/);
  assert.match(logText(root).text, /arg parameter request: Some\(/);
  const defaults = run('init');
  assert.match(decodeRequest(defaults.result.answer), /console_log_output: true/);
  assert.doesNotMatch(decodeRequest(defaults.result.answer), /using_shared_memory/);
  assert.equal(run('init', { answer: 3 }).result.result, -1);
  const version = run('version');
  assert.equal(version.result.result, 0);
  const text = protocDecode('ipc_addon.business.proto_build_target_info.ProtoBuildTargetInfo',
    'proto_ipc_addon/business/proto_build_target_info.proto', Buffer.from(version.result.answer, 'hex'));
  assert.match(text, /proto_build_time_stamp: ".+"\ncompiled_target_string: ".+"\ncompiled_time_stamp_from_binary: ".+"/);
});

test('30 is true only for an authorised camera; a status it cannot give is false', () => {
  const status = (value) => run('camera', {}, [], value === undefined ? {} : { VIDEO_CAPTURE_AUTHORIZATION_STATUS: value }).result;
  assert.deepEqual([status(undefined), status('3'), status('0'), status('1'), status('denied'), status('broken')],
    [true, true, false, false, false, false]);
});

const cachedPngs = (root) => {
  const found = [];
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).forEach((e) => {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) walk(full);
    else if (full.includes(`${path.sep}vidoz-img-cache${path.sep}`)) found.push(full);
  });
  walk(root);
  return found;
};

// The saver's folder: "vidoz-img-cache" in the work root's cached-data directory.
const saverFolder = (root) => path.join(fs.realpathSync(root), 'shared-file-system', 'virav-data-root',
  'cached-data', 'vidoz-img-cache');

test('the saver writes one PNG at a time under the stem of the name; a wrong length writes nothing', () => {
  const saved = run('save', { width: 1600, height: 1200, name: 'My Camera  Frame__X', count: 2 });
  assert.deepEqual(saved.result, { results: [0, 0], waited: 0 });
  const files = cachedPngs(saved.root);
  assert.equal(files.length, 1, files.join('\n'));
  assert.match(path.basename(files[0]), /^-my-camera-frame-x-\d+\.png$/);
  assert.equal(path.dirname(fs.realpathSync(files[0])), saverFolder(saved.root));
  assert.match(execFileSync('pngcheck', [files[0]]).toString(), /OK/);
  const wrong = run('save', { width: 4, height: 4, length: 63, name: 'short' });
  assert.deepEqual(wrong.result, { results: [-1], waited: 0 });
  assert.deepEqual(cachedPngs(wrong.root), []);
  const again = run('save', { width: 4, height: 4, name: 'a.b', count: 1 });
  assert.deepEqual(cachedPngs(again.root).map((f) => path.basename(f).replace(/\d+\.png$/, '')), ['a.b-']);
});

test('the saved PNG lies in the cached-data folder and decodes to the frame it was given', () => {
  const saved = run('save', { width: 5, height: 3, name: 'Back', count: 1 });
  assert.deepEqual(saved.result, { results: [0], waited: 0 });
  const names = fs.readdirSync(saverFolder(saved.root));
  assert.equal(names.length, 1, names.join('\n'));
  assert.match(names[0], /^-back-\d+\.png$/);
  // The frame the process handed over (vidoz_process.mjs): byte i is i * 13 mod 256.
  const frame = Buffer.alloc(5 * 3 * 4);
  for (let i = 0; i < frame.length; i += 1) frame[i] = (i * 13) % 256;
  const decoded = execFileSync('convert', [path.join(saverFolder(saved.root), names[0]), '-depth', '8', 'rgba:-']);
  assert.deepEqual(decoded, frame);
  assert.equal(fs.existsSync(path.join(saved.root, 'shared-file-system', 'virav-data-root', 'temporary-data',
    'deprecated-cached')), false);
});

test('a released resource comes back without the callback; strangers are refused', () => {
  assert.deepEqual(run('resources').result,
    { first: 16, second: 32, released: 0, again: 16, calls: 2, unknown: -1, foreign: -1, foreignAlloc: 0 });
});
