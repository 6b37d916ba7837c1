// The set-up exports through koffi, each case in a node process of its own: the work root, the
// module loaded once by require and koffi, the log entry's level table, and the Pepper
// initialiser.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import { hex, loadMessages, protocDecode } from './support/ipc_messages.mjs';
import { logRecords, logText, runScenario, startScenario, tempRoot } from './support/ipc_processes.mjs';

test('10_0 puts the log under its root, and require and koffi share one copy', async () => {
  const root = tempRoot('root');
  const run = startScenario('root', { root });
  assert.equal(await run.result('handle'), true);
  assert.equal(await run.result('mappedAtOffsetZero'), 1);
  await run.result('done');
  await run.stop();
  const { files, text } = logText(root);
  assert.ok(files.length > 0);
  assert.ok(files.every((f) => f.startsWith(path.join(root, 'shared-file-system', 'virav-data-root'))));
  assert.match(text, /io_dbg: application_export_10_0_initialize_necessary_closure: input: i_super_directory: 0x[0-9a-f]+, i_super_directory_size: \d+, i_open_browser_closure: 0x0, output: 0x[0-9a-f]+/);
});

test('a directory text that is not UTF-8 gives no handle', async () => {
  assert.equal(await runScenario('badRoot', {}, [], { VIRAV_DATA_ROOT: tempRoot('default') }), true);
});

test('the log entry writes at the level of its table', async () => {
  const root = tempRoot('logger');
  const levels = [['empty', []], ['off', [8, 1]], ['error', [8, 2]], ['warn', [8, 3]], ['info', [8, 4]],
    ['debug', [8, 5]], ['trace', [8, 6]], ['other', [8, 9]]];
  assert.equal(await runScenario('logger', { root, levels }, ['--log-level=trace']), true);
  const records = logRecords(logText(root).text);
  const rank = (name) => records.find((r) => r.message === `level-case ${name}`)?.rank;
  assert.deepEqual(levels.map(([name]) => rank(name)),
    ['DEBUG', 'ERROR', 'ERROR', 'WARN', 'INFO', 'DEBUG', 'TRACE', 'DEBUG']);
  assert.equal(rank('undecodable'), undefined);
  const errors = records.filter((r) => r.rank === 'ERROR').map((r) => r.message);
  assert.ok(errors.some((m) => m.includes('LogLevelMessage, ')), errors.join('\n'));
  assert.ok(errors.some((m) => m.includes('null byte pointer with length 4')), errors.join('\n'));
  assert.equal(records.filter((r) => r.message.startsWith('A')).length, 0);
});

test('a second Pepper initialiser hands the first request on', async () => {
  const root = tempRoot('pepper');
  const messages = loadMessages();
  const Request = messages.lookupType('ipc_addon.business.service_parameter.PepperParameterRequest');
  const request = (dir, console) => hex(Request.encode(Request.create({
    pepper_rooting_directory_path: dir, log_level_pepper_info: { log_level_field: 4 },
    video_buffer_format: 2, console_log_output: console })).finish());
  const calls = await runScenario('pepper', {
    calls: [[request(root, false), 0], [request('/elsewhere', true), 0], ['zz', 7]],
  });
  assert.deepEqual(calls.map((c) => c.result), [0, 0, -1]);
  assert.equal(calls[1].received, calls[0].received);
  assert.equal(calls[2].received, calls[0].received);
  const decoded = protocDecode('ipc_addon.business.service_parameter.PepperParameterRequest',
    'proto_ipc_addon/business/service_parameter.proto', Buffer.from(calls[0].received, 'hex'));
  assert.match(decoded, new RegExp(`pepper_rooting_directory_path: "${root}"`));
  assert.match(decoded, /log_level_field: Info/);
  assert.match(decoded, /video_buffer_format: R_G_B_A/);
  assert.match(decoded, /console_log_output: false/);
  const { text } = logText(root);
  assert.match(text, /arg parameter request: /);
  assert.match(text, /set_result launch_parameter error: 7/);
});
