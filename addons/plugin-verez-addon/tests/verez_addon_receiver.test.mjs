// The receiver bridge in real node: frames that the relay's double reports on its own threads
// reach the registered JavaScript function in order, as audio-frame objects, none lost or doubled,
// and a replaced receiver still gets the frames queued for it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runChild } from './verez_test_support.mjs';

// The child's common start: the add-on created, `send` for one frame and `stream` for a request
// to the double.
const start = `
const addon = require(process.env.ADDON);
addon.m_closure_create_node_verez_manager({ i_working_directory: process.env.ROOT, i_log_level: 'info' });
const send = (user, audio, numbers = {}) => addon.m_closure_send_audio_data({ i_connection_user_id: user,
  i_audio_data: audio, i_capture_time_stamp_milli_sec: 0, i_presentation_milli_sec: 0,
  i_sample_count_one_channel_in_10_milli_sec: 480, i_byte_count_one_sample_only_2: 2,
  i_channel_count_default_2: 2, i_sample_rate_larger_than_8000: 48000, ...numbers });
const control = (user, text = '') => send(user, Buffer.from(text));
// The stream frames' bytes, as the double makes them.
const streamBytesOk = (frame) => frame.m_audio_data.every((byte, i) =>
  byte === ((frame.m_audio_track_count * 131 + frame.m_rtp_time_stamp * 7 + i) & 0xff));
`;

test('echoed frames reach the receiver in order with their bytes, identifier and numbers', async () => {
  const run = await runChild(`${start}
const frames = [];
let done;
const all = new Promise((resolve) => { done = resolve; });
const receiver = function (frame) {
  frames.push({ self: this === undefined, argc: arguments.length, keys: Object.keys(frame),
    isBuffer: Buffer.isBuffer(frame.m_audio_data), audio: frame.m_audio_data.toString('hex'),
    values: Object.fromEntries(Object.entries(frame).filter(([key]) => key !== 'm_audio_data')) });
  if (frames.length === 22) done();
  return 'ignored';
};
addon.m_closure_register_audio_data_receiver({ i_receive_closure: receiver });
for (let n = 0; n < 20; ++n)
  send('user-' + n, Buffer.from([n, 255 - n, 7]), { i_capture_time_stamp_milli_sec: 1000 + n,
    i_presentation_milli_sec: 5 - n, i_sample_count_one_channel_in_10_milli_sec: 441 + n,
    i_byte_count_one_sample_only_2: 2 + n, i_channel_count_default_2: 1 + n, i_sample_rate_larger_than_8000: 8000 + n });
send('', Buffer.alloc(0));
send('grüße', Buffer.from([1]), { i_capture_time_stamp_milli_sec: 2 ** 32 - 1 });
await all;
emit(frames);
process.exit(0);
`);
  assert.equal(run.status, 0, run.stderr);
  const frames = run.emitted[0];
  assert.equal(frames.length, 22);
  const keys = ['m_audio_data', 'm_connection_user_id', 'm_sample_rate', 'm_sample_count_one_channel_this_frame',
    'm_byte_count_one_sample_only_2', 'm_channel_count', 'm_render_time_stamp_milli_sec', 'm_presentation_milli_sec',
    'm_audio_track_count', 'm_rtp_time_stamp'];
  for (const [n, frame] of frames.slice(0, 20).entries()) {
    assert.deepEqual(frame.keys, keys);
    assert.equal(frame.self, true);
    assert.equal(frame.argc, 1);
    assert.equal(frame.isBuffer, true);
    assert.equal(frame.audio, Buffer.from([n, 255 - n, 7]).toString('hex'));
    // The double echoes the capture time as render time and RTP time stamp + 1, track count 1.
    assert.deepEqual(frame.values, { m_connection_user_id: 'user-' + n, m_sample_rate: 8000 + n,
      m_sample_count_one_channel_this_frame: 441 + n, m_byte_count_one_sample_only_2: 2 + n, m_channel_count: 1 + n,
      m_render_time_stamp_milli_sec: 1000 + n, m_presentation_milli_sec: 5 - n, m_audio_track_count: 1,
      m_rtp_time_stamp: 1001 + n });
  }
  assert.equal(frames[20].audio, '');
  assert.equal(frames[20].isBuffer, true);
  assert.equal(frames[20].values.m_connection_user_id, '');
  assert.equal(frames[21].values.m_connection_user_id, 'grüße');
  assert.equal(frames[21].values.m_render_time_stamp_milli_sec, 2 ** 32 - 1);
  // RTP time stamp: capture time + 1 in 32 bits.
  assert.equal(frames[21].values.m_rtp_time_stamp, 0);
  const echoes = run.record().filter((event) => event.event === 'echo');
  assert.deepEqual(echoes.map((event) => event.result), Array(22).fill('0'));
});

test('four relay threads streaming five thousand frames each: none lost or doubled, each in order', async () => {
  const run = await runChild(`${start}
const next = new Map();
let total = 0;
let faults = 0;
let done;
const all = new Promise((resolve) => { done = resolve; });
addon.m_closure_register_audio_data_receiver({ i_receive_closure: (frame) => {
  const expected = next.get(frame.m_connection_user_id) ?? 0;
  if (frame.m_rtp_time_stamp !== expected || frame.m_connection_user_id !== 'stream-' + frame.m_audio_track_count ||
      !streamBytesOk(frame)) ++faults;
  next.set(frame.m_connection_user_id, frame.m_rtp_time_stamp + 1);
  if (++total === 20000) done();
} });
control('relay-double:stream', 'threads=4 frames=5000 bytes=32');
await all;
const support = await import(process.env.SUPPORT);
await support.waitForRecords(process.env.RECORD, (events) => events.filter((event) => event.event === 'stream-end').length === 4);
// Anything doubled would be queued behind the last frame.
await new Promise((resolve) => setImmediate(resolve));
emit({ total, faults, next: Object.fromEntries(next) });
process.exit(0);
`);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(run.emitted[0], { total: 20000, faults: 0,
    next: { 'stream-0': 5000, 'stream-1': 5000, 'stream-2': 5000, 'stream-3': 5000 } });
  const ends = run.record().filter((event) => event.event === 'stream-end');
  for (const end of ends) assert.deepEqual(end.results, { 0: '5000' });
});

test('replacing the receiver mid-stream: frames queued before go to the old function, later ones to the new', async () => {
  const run = await runChild(`${start}
const seen = { old: [], new: [] };
let done;
const all = new Promise((resolve) => { done = resolve; });
let total = 0;
const receiver = (name) => (frame) => {
  if (!streamBytesOk(frame)) throw new Error('bytes of ' + JSON.stringify(frame));
  seen[name].push([frame.m_audio_track_count, frame.m_rtp_time_stamp]);
  if (++total === 8000) done();
};
addon.m_closure_register_audio_data_receiver({ i_receive_closure: receiver('old') });
// Two threads stop after 2000 frames each; this thread waits, so all of them are queued.
control('relay-double:stream', 'threads=2 frames=4000 bytes=16 hold_after=2000');
control('relay-double:wait-held');
addon.m_closure_register_audio_data_receiver({ i_receive_closure: receiver('new') });
const queuedAtReplacement = seen.old.length;
control('relay-double:release');
await all;
emit({ queuedAtReplacement, old: seen.old, new: seen.new });
process.exit(0);
`);
  assert.equal(run.status, 0, run.stderr);
  const { queuedAtReplacement, old, new: renewed } = run.emitted[0];
  assert.equal(queuedAtReplacement, 0);
  for (const thread of [0, 1]) {
    const sequence = (frames) => frames.filter(([t]) => t === thread).map(([, n]) => n);
    assert.deepEqual(sequence(old), Array.from({ length: 2000 }, (_, n) => n), `thread ${thread} old`);
    assert.deepEqual(sequence(renewed), Array.from({ length: 2000 }, (_, n) => 2000 + n), `thread ${thread} new`);
  }
  assert.equal(run.record().filter((event) => event.event === 'register').length, 2);
});

test('an exception of the receiver is Node\'s: uncaught under the enforcing policy, else a warning', async () => {
  const body = `${start}
process.on('uncaughtException', (error) => { emit('uncaught: ' + error.message); process.exit(0); });
let calls = 0;
addon.m_closure_register_audio_data_receiver({ i_receive_closure: (frame) => {
  if (++calls === 2) { emit('second frame delivered'); process.exit(0); }
  throw new Error('from ' + frame.m_connection_user_id);
} });
send('thrower', Buffer.from([1]));
send('next', Buffer.from([1]));
`;
  const enforced = await runChild(body, { nodeArgs: ['--force-node-api-uncaught-exceptions-policy=true'] });
  assert.equal(enforced.status, 0, enforced.stderr);
  assert.deepEqual(enforced.emitted, ['uncaught: from thrower']);
  // Node-API 8's default policy: a warning, and the deliveries go on.
  const lenient = await runChild(body);
  assert.equal(lenient.status, 0, lenient.stderr);
  assert.deepEqual(lenient.emitted, ['second frame delivered']);
  assert.match(lenient.stderr, /Uncaught N-API callback exception detected/);
});
