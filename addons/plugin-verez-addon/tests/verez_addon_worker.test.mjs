// The add-on inside worker_threads Workers: a receiver's environment that ends empties the slot
// and releases its thread-safe function, so the relay's later frames are refused with -76 while
// the process goes on, and the add-on's code stays mapped for the relay's threads.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runChild } from './verez_test_support.mjs';

// A Worker that creates the add-on, registers a receiver that reports its first frame to the
// main thread, and runs `then` after the registration.
const worker = (then) => `
const { Worker } = await import('node:worker_threads');
const support = await import(process.env.SUPPORT);
const worker = new Worker(\`
const { parentPort } = require('node:worker_threads');
const addon = require(process.env.ADDON);
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT, i_log_level: 'info' });
let first = true;
addon.m_closure_register_audio_data_receiver({ i_receive_closure: (frame) => {
  if (first) parentPort.postMessage('frame');
  first = false;
} });
const send = (user, text) => addon.m_closure_send_audio_data({ i_connection_user_id: user,
  i_audio_data: Buffer.from(text), i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0,
  i_sample_count_one_channel_in_10_milli_sec: 480, i_byte_count_one_sample_only_2: 2,
  i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000 });
${then}
parentPort.postMessage('registered');
\`, { eval: true, execArgv: [] });
const message = (text) => new Promise((resolve) => worker.on('message', (value) => { if (value === text) resolve(); }));
`;

test('a Worker terminated while frames stream: the process goes on and the relay sees -76 after', async () => {
  const run = await runChild(`${worker(
    "send('relay-double:stream', 'threads=2 frames=200000 bytes=16 interval_us=200 until_refused=20');")}
await message('frame');
await worker.terminate();
const events = await support.waitForRecords(process.env.RECORD,
  (events) => events.filter((event) => event.event === 'stream-end').length === 2);
emit(events.filter((event) => event.event === 'stream-end').map((event) => event.results));
emit('alive');
`);
  assert.equal(run.status, 0, run.stderr);
  const [results, alive] = run.emitted;
  assert.equal(alive, 'alive');
  for (const counts of results) {
    assert.equal(counts['-76'], '20', JSON.stringify(results));
    // Nothing but delivery and refusal.
    assert.ok(Object.keys(counts).every((key) => key === '0' || key === '-76'), JSON.stringify(results));
  }
  // Frames were delivered before the end; on a busy machine one thread may not have had its turn.
  assert.ok(results.some((counts) => Number(counts['0']) >= 1), JSON.stringify(results));
  assert.ok(run.logs().some((record) => record.rank === 'ERROR' &&
    record.message === 'NodeAsyncClosureWrapper::global_pointer null'));
});

test('after the registering Worker ended, a frame finds no receiver: -76 and one error record', async () => {
  const run = await runChild(`${worker('')}
await message('registered');
await worker.terminate();
// The main thread loads the add-on again (it stayed mapped) and sends without registering.
const addon = require(process.env.ADDON);
addon.m_closure_send_audio_data({ i_connection_user_id: 'lonely', i_audio_data: Buffer.from([1]),
  i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0, i_sample_count_one_channel_in_10_milli_sec: 480,
  i_byte_count_one_sample_only_2: 2, i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000 });
const events = await support.waitForRecords(process.env.RECORD,
  (events) => events.some((event) => event.event === 'echo'));
emit(events.filter((event) => event.event === 'echo').map((event) => event.result));
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, [['-76']]);
  const refusals = run.logs().filter((record) => record.message === 'NodeAsyncClosureWrapper::global_pointer null');
  assert.deepEqual(refusals.map((record) => record.rank), ['ERROR']);
});

test('a receiver registered by the main thread replaces one of a Worker that is still running', async () => {
  const run = await runChild(`${worker('')}
await message('registered');
const addon = require(process.env.ADDON);
let got;
const frame = new Promise((resolve) => { got = resolve; });
addon.m_closure_register_audio_data_receiver({ i_receive_closure: (value) => got(value.m_connection_user_id) });
addon.m_closure_send_audio_data({ i_connection_user_id: 'to-main', i_audio_data: Buffer.from([1]),
  i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0, i_sample_count_one_channel_in_10_milli_sec: 480,
  i_byte_count_one_sample_only_2: 2, i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000 });
emit(await frame);
// The Worker ends after its receiver was replaced: the main thread's receiver stays current.
await worker.terminate();
addon.m_closure_send_audio_data({ i_connection_user_id: 'still-main', i_audio_data: Buffer.from([1]),
  i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0, i_sample_count_one_channel_in_10_milli_sec: 480,
  i_byte_count_one_sample_only_2: 2, i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000 });
const events = await support.waitForRecords(process.env.RECORD,
  (events) => events.filter((event) => event.event === 'echo').length === 2);
emit(events.filter((event) => event.event === 'echo').map((event) => event.result));
process.exit(0);
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, ['to-main', ['0', '0']]);
});

test('the add-on stays mapped after the only Worker that loaded it ended', async () => {
  const run = await runChild(`
const { Worker } = await import('node:worker_threads');
const { readFileSync } = await import('node:fs');
const mapped = () => readFileSync('/proc/self/maps', 'utf8').includes(process.env.ADDON);
const worker = new Worker("require(process.env.ADDON); require('node:worker_threads').parentPort.postMessage('loaded');",
  { eval: true, execArgv: [] });
await new Promise((resolve) => worker.on('message', resolve));
emit(mapped());
await worker.terminate();
emit(mapped());
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted, [true, true]);
});
