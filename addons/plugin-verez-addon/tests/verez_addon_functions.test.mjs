// The add-on's module and its JavaScript functions in real node beside the relay's double: the
// exports, the argument checks, creation with and without a relay, the conversions the relay
// sees and the log records.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { logRecords, runChild, withoutRelay, withRelay } from './verez_test_support.mjs';

test('the add-on exports its module entry, its Node-API version and its C entries only', () => {
  const defined = execFileSync('nm', ['-D', '--defined-only', withRelay], { encoding: 'utf8' })
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => line.trim().split(/\s+/).pop())
    .sort();
  const expected = ['napi_register_module_v1', ...process.env.VEREZ_ADDON_EXPORTS.split(',')].sort();
  assert.deepEqual(defined, expected);
});

test('the exports are the four functions in their order, made without names', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
emit(Object.keys(addon).map((key) => [key, typeof addon[key], addon[key].name]));
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted[0], [
    ['m_closure_print_log_with_level_string', 'function', ''],
    ['m_closure_create_node_verez_manager', 'function', ''],
    ['m_closure_register_audio_data_receiver', 'function', ''],
    ['m_closure_send_audio_data', 'function', ''],
  ]);
});

// A whole outgoing-audio object with one field changed.
const frameText = `
const frame = (change = {}) => ({ i_connection_user_id: 'user', i_audio_data: Buffer.from([1, 2]),
  i_capture_time_stamp_milli_sec: 1, i_presentation_milli_sec: 2, i_sample_count_one_channel_in_10_milli_sec: 480,
  i_byte_count_one_sample_only_2: 2, i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000, ...change });
const without = (name) => { const value = frame(); delete value[name]; return value; };
`;

test('argument errors are thrown first and nothing is read, logged or called after them', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
${frameText}
let touched = false;
const cases = [
  () => addon.m_closure_create_node_verez_manager(),
  () => addon.m_closure_create_node_verez_manager({}, {}),
  () => addon.m_closure_print_log_with_level_string('message'),
  () => addon.m_closure_print_log_with_level_string('message', 'info', 'more'),
  () => addon.m_closure_register_audio_data_receiver(),
  () => addon.m_closure_send_audio_data(frame(), frame()),
  () => addon.m_closure_create_node_verez_manager('text'),
  () => addon.m_closure_register_audio_data_receiver(null),
  () => addon.m_closure_send_audio_data(5),
  () => addon.m_closure_create_node_verez_manager({}),
  () => addon.m_closure_create_node_verez_manager({ i_working_directory: 5, i_log_level: 'info' }),
  () => addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT }),
  () => addon.m_closure_create_node_verez_manager(Object.assign(() => {}, { i_working_directory: 5 })),
  () => addon.m_closure_register_audio_data_receiver({}),
  () => addon.m_closure_register_audio_data_receiver({ i_receive_closure: 5 }),
  () => addon.m_closure_send_audio_data({ i_connection_user_id: 7, get i_audio_data() { touched = true; return Buffer.alloc(1); } }),
  () => addon.m_closure_send_audio_data(without('i_audio_data')),
  () => addon.m_closure_send_audio_data(frame({ i_audio_data: new ArrayBuffer(4) })),
  () => addon.m_closure_send_audio_data(frame({ i_audio_data: [1, 2, 3] })),
  () => addon.m_closure_send_audio_data(frame({ i_sample_rate_larger_than_8000: '48000' })),
  () => addon.m_closure_send_audio_data(frame({ i_channel_count_default_2: 2n })),
  ...['i_capture_time_stamp_milli_sec', 'i_presentation_milli_sec', 'i_sample_count_one_channel_in_10_milli_sec',
    'i_byte_count_one_sample_only_2', 'i_channel_count_default_2', 'i_sample_rate_larger_than_8000']
    .map((name) => () => addon.m_closure_send_audio_data(without(name))),
];
for (const call of cases) {
  try { call(); emit('no throw'); } catch (error) { emit((error instanceof Error ? '' : 'not an Error: ') + error.message); }
}
emit(touched);
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, [
    'argument count err: 0, expect: 1',
    'argument count err: 2, expect: 1',
    'argument count err: 1, expect: 2',
    'argument count err: 3, expect: 2',
    'argument count err: 0, expect: 1',
    'argument count err: 2, expect: 1',
    'argument is not object',
    'argument is not object',
    'argument is not object',
    'object has no field i_working_directory',
    'object field i_working_directory is not string',
    'object has no field i_log_level',
    'object field i_working_directory is not string',
    'object has no field i_receive_closure',
    'object field i_receive_closure is not function',
    'object field i_connection_user_id is not string',
    'object has no field i_audio_data',
    'object field i_audio_data is not buffer',
    'object field i_audio_data is not buffer',
    'object field i_sample_rate_larger_than_8000 is not Number',
    'object field i_channel_count_default_2 is not Number',
    'object has no field i_capture_time_stamp_milli_sec',
    'object has no field i_presentation_milli_sec',
    'object has no field i_sample_count_one_channel_in_10_milli_sec',
    'object has no field i_byte_count_one_sample_only_2',
    'object has no field i_channel_count_default_2',
    'object has no field i_sample_rate_larger_than_8000',
    false,
  ]);
  // Nothing reached the relay and nothing was logged.
  assert.deepEqual(run.record(), []);
  assert.deepEqual(run.logs(), []);
});

test('a log text that is not a string throws the binding layer\'s error', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
for (const call of [() => addon.m_closure_print_log_with_level_string(5, 'info'),
  () => addon.m_closure_print_log_with_level_string('text', {})]) {
  try { call(); emit('no throw'); } catch (error) { emit(error.message); }
}
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, ['A string was expected', 'A string was expected']);
  assert.deepEqual(run.logs(), []);
});

test('creation sets m_listening_port on the object passed in, also on a function carrying the fields', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
const options = { i_working_directory: process.env.ROOT, i_log_level: 'info' };
emit(addon.m_closure_create_node_verez_manager(options) === undefined);
emit(options);
const carrier = Object.assign(() => {}, { i_working_directory: process.env.ROOT, i_log_level: 'info' });
addon.m_closure_create_node_verez_manager(carrier);
emit(carrier.m_listening_port);
`, { port: '47123' });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, [true, { i_working_directory: run.root, i_log_level: 'info', m_listening_port: 47123 }, 47123]);
  assert.equal(run.record().filter((event) => event.event === 'check').length, 2);
  const messages = run.logs().map((record) => record.message);
  assert.ok(messages.includes('listening port: 47123'), messages.join('\n'));
  // The host version text of this node reached the crash-report setting.
  assert.ok(messages.some((message) => message.startsWith('extra version info: ') && message.includes(process.versions.node)),
    messages.join('\n'));
});

test('without the relay creation throws -1 and leaves the object, registration and sending throw -1', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
const options = { i_working_directory: process.env.ROOT, i_log_level: 'info' };
const calls = [
  () => addon.m_closure_create_node_verez_manager(options),
  () => addon.m_closure_register_audio_data_receiver({ i_receive_closure: () => {} }),
  () => addon.m_closure_send_audio_data({ i_connection_user_id: 'u', i_audio_data: Buffer.alloc(4),
    i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0, i_sample_count_one_channel_in_10_milli_sec: 480,
    i_byte_count_one_sample_only_2: 2, i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000 }),
];
for (const call of calls) {
  try { call(); emit('no throw'); } catch (error) { emit(error.message); }
}
emit(options);
process.exit(0);
`, { addon: withoutRelay });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, [
    'plugin_g_verez_addon_10_0_create_node_plugin_once err: -1',
    'plugin_g_verez_addon_10_1_register_receive_audio_data err: -1',
    'plugin_g_verez_addon_11_0_send_connection_user_audio_data send data err: -1',
    { i_working_directory: run.root, i_log_level: 'info' },
  ]);
  const errors = run.logs().filter((record) => record.rank === 'ERROR').map((record) => record.message);
  const creation = errors.find((message) => message.startsWith('plugin_g_verez_addon_10_0_create_node_plugin_once error: '));
  assert.ok(creation && creation.includes('plugin_r_verez_relay_13_1_verez_vidoz_service_check_self_online error: -1'),
    errors.join('\n'));
});

test('a relay that leaves the port at 0 fails the creation', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
const options = { i_working_directory: process.env.ROOT, i_log_level: 'info' };
try { addon.m_closure_create_node_verez_manager(options); emit('no throw'); } catch (error) { emit(error.message); }
emit('m_listening_port' in options);
`, { port: null });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, ['plugin_g_verez_addon_10_0_create_node_plugin_once err: -1', false]);
  assert.ok(run.logs().some((record) => record.rank === 'ERROR' && record.message.includes('listening port not set')));
});

test('the relay sees the numbers converted, Buffer slices and empty texts and buffers as they are', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
${frameText}
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT, i_log_level: 'info' });
const cases = [
  { i_capture_time_stamp_milli_sec: 2 ** 32 + 5 },
  { i_capture_time_stamp_milli_sec: 12.9 },
  { i_capture_time_stamp_milli_sec: NaN },
  { i_capture_time_stamp_milli_sec: -Infinity },
  { i_channel_count_default_2: -1 },
  { i_presentation_milli_sec: -7.5 },
  { i_sample_count_one_channel_in_10_milli_sec: 2 ** 53 },
  { i_sample_rate_larger_than_8000: 2 ** 32 + 48000 },
  { i_audio_data: Buffer.from([9, 8, 7, 6, 5]).subarray(2, 4) },
  { i_connection_user_id: '', i_audio_data: Buffer.alloc(0) },
  { i_connection_user_id: 'grüße' },
];
for (const change of cases) addon.m_closure_send_audio_data(frame(change));
`);
  assert.equal(run.status, 0, run.stderr);
  const sends = run.record().filter((event) => event.event === 'send');
  const pick = (index, ...names) => Object.fromEntries(names.map((name) => [name, sends[index][name]]));
  assert.equal(sends.length, 11);
  assert.equal(sends[0].capture_time_ms, '5');
  assert.equal(sends[1].capture_time_ms, '12');
  assert.equal(sends[2].capture_time_ms, '0');
  assert.equal(sends[3].capture_time_ms, '0');
  assert.equal(sends[4].channel_count, '18446744073709551615');
  assert.equal(sends[5].presentation_time_ms, '-7');
  assert.equal(sends[6].samples_per_channel_10ms, '9007199254740992');
  assert.equal(sends[7].sample_rate, '48000');
  assert.deepEqual(pick(8, 'audio_hex', 'audio_len'), { audio_hex: '0706', audio_len: '2' });
  assert.deepEqual(pick(9, 'user_ident_hex', 'user_ident_len', 'audio_hex', 'audio_len'),
    { user_ident_hex: '', user_ident_len: '0', audio_hex: '', audio_len: '0' });
  assert.equal(sends[10].user_ident_hex, Buffer.from('grüße').toString('hex'));
  // The other arguments keep their places.
  assert.deepEqual(pick(0, 'user_ident_hex', 'audio_hex', 'presentation_time_ms', 'samples_per_channel_10ms',
    'bytes_per_sample', 'channel_count', 'sample_rate'), {
    user_ident_hex: Buffer.from('user').toString('hex'), audio_hex: '0102', presentation_time_ms: '2',
    samples_per_channel_10ms: '480', bytes_per_sample: '2', channel_count: '2', sample_rate: '48000' });
});

// The records of a log line, by the line's text.
const rankOf = (logs, text) => logs.filter((record) => record.message === text).map((record) => record.rank);

test('log lines land under the working directory at their levels, filtered by the first level given', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT + '/work', i_log_level: ' DEBUG ' });
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT + '/other', i_log_level: 'error' });
for (const [text, level] of [['warn upper', 'WARN'], ['warn mixed', 'Warn'], ['verbose line', 'verbose'],
  ['info line', 'info'], ['error line', 'ERROR'], ['trace line', 'trace'], ['debug line', 'debug']])
  addon.m_closure_print_log_with_level_string(text, level);
`);
  assert.equal(run.status, 0, run.stderr);
  const logs = logRecords(join(run.root, 'work'));
  assert.deepEqual(rankOf(logs, 'warn upper'), ['WARN']);
  assert.deepEqual(rankOf(logs, 'warn mixed'), ['WARN']);
  assert.deepEqual(rankOf(logs, 'verbose line'), ['DEBUG']);
  assert.deepEqual(rankOf(logs, 'info line'), ['INFO']);
  assert.deepEqual(rankOf(logs, 'error line'), ['ERROR']);
  assert.deepEqual(rankOf(logs, 'debug line'), ['DEBUG']);
  // Above the first level: left out; the second creation's root and level changed nothing.
  assert.deepEqual(rankOf(logs, 'trace line'), []);
  assert.equal(existsSync(join(run.root, 'other')), false);
});

test('a line logged before the creation fixes the default root and level for the process', async () => {
  const run = await runChild(`
const addon = require(process.env.ADDON);
addon.m_closure_print_log_with_level_string('early line', 'info');
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT + '/given', i_log_level: 'error' });
addon.m_closure_print_log_with_level_string('late info line', 'info');
`);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(existsSync(join(run.root, 'given')), false);
  const logs = run.logs();
  assert.deepEqual(rankOf(logs, 'early line'), ['INFO']);
  // The default level (debug) stayed: the info line after the creation is written.
  assert.deepEqual(rankOf(logs, 'late info line'), ['INFO']);
});
