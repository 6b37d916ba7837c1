// The add-on's JavaScript functions in real node processes: frame objects filled from the
// frames of a separate writer process, the argument checks, raw screen segments that Python's
// mmap reads, and test-frame writes into the frame store carried by the add-on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { copyFileSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';

const addonPath = process.env.FRAME_READER_ADDON;
const require = createRequire(import.meta.url);
const addon = require(addonPath);

const root = mkdtempSync(join(tmpdir(), 'frame-reader-fns-'));
addon.m_closure_alloc_reader_manager(root, 'fns', 'info', false);
process.on('exit', () => rmSync(root, { recursive: true, force: true }));

// The text of every log file below a work root.
function logsBelow(dir) {
  return readdirSync(dir, { recursive: true })
    .map((name) => join(dir, name))
    .filter((path) => statSync(path).isFile())
    .map((path) => readFileSync(path, 'utf8'))
    .join('');
}

// A script in a node process of its own, registered under a fresh root; its output and logs.
function inChild(body, addonFile = addonPath) {
  const dir = mkdtempSync(join(tmpdir(), 'frame-reader-child-'));
  try {
    const script = `const addon = require(${JSON.stringify(addonFile)});
addon.m_closure_alloc_reader_manager(${JSON.stringify(dir)}, 'child', 'info', false);
${body}`;
    const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 60000 });
    return { ...run, logs: logsBelow(dir) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The engine writer process of one channel: its reader information and numbered frames.
class Writer {
  constructor() {
    this.child = spawn(process.env.ENGINE_VIEW_WRITER, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
  }
  async line(prefix) {
    for (;;) {
      const { value, done } = await this.lines.next();
      assert.ok(!done, `the writer ended before "${prefix}"`);
      if (value.startsWith(prefix)) return value;
    }
  }
  async info() { return (await this.line('info ')).slice(5); }
  async write(width, height, frames) {
    this.child.stdin.write(`write ${width} ${height} ${frames}\n`);
    await this.line('wrote ');
  }
  close() { this.child.stdin.end(); }
}

// The writer's frame: its sequence, words derived from it, a CRC-32 of the rest at the end.
function checkFrame(bytes) {
  const view = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const body = view.length - 4;
  assert.equal(crc32(view.subarray(0, body)), view.readUInt32LE(body), 'the frame is intact');
  const sequence = view.readBigUInt64LE(0);
  for (const at of [8, 16, body - (body % 8) - 8]) {
    const word = (sequence * 0x9E3779B97F4A7C15n + BigInt(at)) & 0xFFFFFFFFFFFFFFFFn;
    assert.equal(view.readBigUInt64LE(at), word, `word at ${at}`);
  }
  return sequence;
}

const kTableOrder = [
  'm_closure_alloc_reader_manager', 'm_closure_create_reader_with_reader_info',
  'm_closure_remove_reader', 'm_closure_reader_read_data_copied',
  'm_closure_reader_set_data_copied', 'm_closure_reader_print_return_integer_data',
  'm_closure_interval_task_micro_sec', 'm_closure_remove_interval_task',
  'm_closure_interval_set_data_copied_micro_sec', 'm_closure_remove_interval_set_data_copied',
  'm_closure_print_log_with_level_string', 'm_closure_must_crash',
  'm_closure_read_random_data_copied', 'm_closure_set_random_data_copied',
  'm_closure_test_log_readers', 'm_closure_write_shm', 'm_closure_write_shm_raw',
  'm_closure_read_shm_raw',
];

test('the exports are the functions in their table order', () => {
  assert.deepEqual(Object.keys(addon), kTableOrder);
  for (const name of kTableOrder) assert.equal(typeof addon[name], 'function');
});

test('a wrong argument count throws the counts and does nothing else', () => {
  const cases = [
    ['m_closure_create_reader_with_reader_info', [], 1],
    ['m_closure_remove_reader', [1, 2], 1],
    ['m_closure_reader_read_data_copied', [], 1],
    ['m_closure_reader_set_data_copied', [1], 2],
    ['m_closure_reader_print_return_integer_data', [1, 2, 3], 1],
    ['m_closure_interval_task_micro_sec', [1000, () => {}, 3], 2],
    ['m_closure_remove_interval_task', [], 1],
    ['m_closure_interval_set_data_copied_micro_sec', [1, {}], 3],
    ['m_closure_remove_interval_set_data_copied', [1, 2], 1],
    ['m_closure_print_log_with_level_string', ['text'], 2],
    ['m_closure_read_random_data_copied', [1], 2],
    ['m_closure_set_random_data_copied', [1, {}, 3], 2],
    ['m_closure_test_log_readers', [1], 0],
    ['m_closure_write_shm', [], 1],
    ['m_closure_write_shm_raw', [{}, {}], 1],
    ['m_closure_read_shm_raw', [], 1],
  ];
  for (const [name, args, expected] of cases)
    assert.throws(() => addon[name](...args),
      { message: `argument count err: ${args.length}, expect: ${expected}` }, name);
});

test('a value of the wrong kind throws the Node-API error as a TypeError', () => {
  assert.throws(() => addon.m_closure_remove_reader('1'), { name: 'TypeError', message: 'A number was expected' });
  assert.throws(() => addon.m_closure_create_reader_with_reader_info(7), { name: 'TypeError', message: 'A string was expected' });
  assert.throws(() => addon.m_closure_print_log_with_level_string('text', null), { name: 'TypeError', message: 'A string was expected' });
});

test('a primitive where an object or a function belongs throws the TypeError and node exits normally', () => {
  // Every call with the primitive in the place of the object (or function); frames are asked of
  // a reader address that exists nowhere, so a call that did not throw would only fill a
  // temporary wrapper and drop it.
  const calls = {
    m_closure_reader_set_data_copied: (v) => [1, v],
    m_closure_set_random_data_copied: (v) => [16, v],
    m_closure_interval_set_data_copied_micro_sec: (v) => [1, v, 1000],
    m_closure_interval_task_micro_sec: (v) => [1000, v],
    m_closure_write_shm_raw: (v) => [v],
    m_closure_read_shm_raw: (v) => [v],
  };
  const body = `const calls = {${Object.entries(calls).map(([name, f]) => `${name}: ${f.toString()}`).join(', ')}};
const outcomes = [];
for (const [name, args] of Object.entries(calls)) {
  for (const value of [5, 'frame', undefined, null, true, 10n, Symbol('s')]) {
    try {
      addon[name](...args(value));
      outcomes.push(name + ' returned');
    } catch (error) {
      outcomes.push(name + ' ' + error.constructor.name + ' ' + error.message);
    }
  }
}
console.log(JSON.stringify(outcomes));`;
  const run = inChild(body);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.signal, null);
  const outcomes = JSON.parse(run.stdout.trim().split('\n').pop());
  const expected = [];
  for (const name of Object.keys(calls)) {
    const text = name === 'm_closure_interval_task_micro_sec' ? 'A function was expected' : 'An object was expected';
    for (let i = 0; i < 7; i++) expected.push(`${name} TypeError ${text}`);
  }
  assert.deepEqual(outcomes, expected);
});

test('frame objects take the newest frame of a writer process', async () => {
  const writer = new Writer();
  try {
    const info = await writer.info();
    const address = addon.m_closure_create_reader_with_reader_info(info);
    assert.ok(Number.isSafeInteger(address) && address > 0);

    // Nothing written yet: only the read error, with the code and the address.
    const failed = addon.m_closure_reader_read_data_copied(address);
    assert.deepEqual(Object.keys(failed), ['m_read_error']);
    assert.equal(failed.m_read_error, `i_read_closure err: -2, i_ticket: 0x${address.toString(16).toUpperCase()}`);

    await writer.write(64, 32, 3);
    const frame = addon.m_closure_reader_read_data_copied(address);
    assert.deepEqual(Object.keys(frame), ['m_array_buffer_data', 'm_width', 'm_height',
      'm_frame_size_u8_count', 'm_rotation', 'm_is_rgba']);
    assert.ok(Buffer.isBuffer(frame.m_array_buffer_data));
    assert.equal(frame.m_width, 64);
    assert.equal(frame.m_height, 32);
    assert.equal(frame.m_frame_size_u8_count, 8192);
    assert.equal(frame.m_rotation, 0);
    assert.equal(frame.m_is_rgba, true);
    assert.equal(frame.m_array_buffer_data.length, 8192);
    let last = checkFrame(frame.m_array_buffer_data);

    // An exact-size Uint8Array is filled in place; the read error of an earlier read goes.
    const exact = new Uint8Array(8192);
    const target = { m_array_buffer_data: exact, m_read_error: 'old' };
    await writer.write(64, 32, 2);
    addon.m_closure_reader_set_data_copied(address, target);
    assert.equal(target.m_array_buffer_data, exact);
    assert.equal('m_read_error' in target, false);
    const next = checkFrame(exact);
    assert.ok(next > last, 'frames arrive in increasing order');
    last = next;

    // A Float32Array of n elements holds 4n bytes: filled in place, bytes beyond kept.
    const floats = new Float32Array(2049);
    floats[2048] = 1.5;
    const float_target = { m_array_buffer_data: floats };
    addon.m_closure_reader_set_data_copied(address, float_target);
    assert.equal(float_target.m_array_buffer_data, floats);
    assert.equal(floats[2048], 1.5);
    checkFrame(new Uint8Array(floats.buffer, 0, 8192));

    // A smaller one is replaced by a new Buffer.
    const small = new Uint8Array(8191);
    const small_target = { m_array_buffer_data: small };
    addon.m_closure_reader_set_data_copied(address, small_target);
    assert.notEqual(small_target.m_array_buffer_data, small);
    assert.ok(Buffer.isBuffer(small_target.m_array_buffer_data));
    assert.equal(small_target.m_array_buffer_data.length, 8192);
    assert.ok(small.every((byte) => byte === 0));

    // Something other than a typed array in the buffer property throws.
    assert.throws(() => addon.m_closure_reader_set_data_copied(address, { m_array_buffer_data: 'text' }));

    // A dropped reader: the facts of the last good read stay, beside the read error.
    addon.m_closure_remove_reader(address);
    addon.m_closure_reader_set_data_copied(address, target);
    assert.equal(target.m_width, 64);
    assert.match(target.m_read_error, /^i_read_closure err: -2, i_ticket: 0x[0-9A-F]+$/);
    // A read that fails never throws, also when the buffer property is no typed array.
    const text_target = { m_array_buffer_data: 'text' };
    addon.m_closure_reader_set_data_copied(address, text_target);
    assert.match(text_target.m_read_error, /^i_read_closure err: -2, i_ticket: 0x[0-9A-F]+$/);
    assert.throws(() => addon.m_closure_remove_reader(address),
      { message: 'plugin_g_frame_reader_40_01_drop_frame_reader_with_address err: -1' });

    // The object's getters and setters are JavaScript that may call the add-on again, even to
    // drop the reader being read: they run outside the read, which does not wait on itself.
    const again = addon.m_closure_create_reader_with_reader_info(info);
    const stored = [];
    const small_with_setter = {
      get m_array_buffer_data() { return new Uint8Array(1); },
      set m_array_buffer_data(value) { stored.push(value); addon.m_closure_create_reader_with_reader_info(info); },
    };
    addon.m_closure_reader_set_data_copied(again, small_with_setter);
    assert.equal(stored.length, 1);
    assert.equal(stored[0].length, 8192);
    const latest = addon.m_closure_create_reader_with_reader_info(info);
    const dropping = { get m_array_buffer_data() { addon.m_closure_remove_reader(latest); return new Uint8Array(1); } };
    addon.m_closure_reader_set_data_copied(latest, dropping);
    assert.match(dropping.m_read_error, /^i_read_closure err: -2, i_ticket: 0x[0-9A-F]+$/);
  } finally {
    writer.close();
  }
});

test('reader information that does not decode throws the entry result', () => {
  assert.throws(() => addon.m_closure_create_reader_with_reader_info('not hexadecimal'),
    { message: 'plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info err: -1' });
});

test('beside the command hub a random read is the hub\'s test image', () => {
  const frame = addon.m_closure_read_random_data_copied(64, 0);
  assert.equal(frame.m_read_error, undefined, frame.m_read_error);
  assert.equal(frame.m_is_rgba, true);
  assert.equal(frame.m_rotation, 0);
  assert.ok(frame.m_width > 0 && frame.m_height > 0, `${frame.m_width} x ${frame.m_height}`);
  assert.equal(frame.m_frame_size_u8_count, frame.m_width * frame.m_height * 4);
});

test('without the command hub a random read holds only the read error -1', () => {
  // A copy of the add-on in a directory of its own has no command hub beside it.
  const alone = mkdtempSync(join(tmpdir(), 'frame-reader-alone-'));
  try {
    copyFileSync(addonPath, join(alone, 'plugin-frame-reader.node'));
    const run = inChild(`
const frame = addon.m_closure_read_random_data_copied(64, 0);
console.log(JSON.stringify(Object.keys(frame)), frame.m_read_error);
const target = {};
addon.m_closure_set_random_data_copied(32, target);
console.log(target.m_read_error);
`, join(alone, 'plugin-frame-reader.node'));
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.match(run.stdout, /^\["m_read_error"\] i_read_closure err: -1, i_ticket: 0x40$/m);
    assert.match(run.stdout, /^i_read_closure err: -1, i_ticket: 0x20$/m);
  } finally {
    rmSync(alone, { recursive: true, force: true });
  }
});

test('the integer round trip, the log line, the listing and the host text under plain node', () => {
  const run = inChild(`
console.log('value', addon.m_closure_reader_print_return_integer_data(0x12345678ABCD));
addon.m_closure_print_log_with_level_string('from javascript at warn', 'WARN');
addon.m_closure_test_log_readers();
try { addon.m_closure_test_log_readers(1); } catch (e) { console.log(e.message); }
`);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /^value 20015998348237$/m);
  assert.match(run.logs, /input integer value: 0x12345678ABCD/);
  assert.match(run.logs, /read address output pointer value int64_t: 0x12345678ABCD/);
  assert.match(run.logs, /WARN.*from javascript at warn|from javascript at warn/);
  assert.match(run.stdout, /^argument count err: 1, expect: 0$/m);
  // Only the node entry: plain node has neither electron nor chrome in its versions.
  const node = process.versions.node.replaceAll('.', '\\.');
  assert.match(run.logs, new RegExp(
    `extra version info: \\w+ \\{\\s*m_extra_version_info: \\{\\s*"node": "${node}",\\s*\\},\\s*\\}`));
});

test('m_closure_must_crash throws its count error and stops node with an illegal instruction', () => {
  const run = spawnSync(process.execPath, ['-e', `require(${JSON.stringify(addonPath)}).m_closure_must_crash(1, 2)`],
    { encoding: 'utf8', timeout: 60000 });
  assert.equal(run.signal, 'SIGILL', run.stderr);
});

// Raw screen segments: keys of this process only, removed afterwards.
const segmentKey = (n) => process.pid * 0x1000 + n;
const segmentFile = (key, index) => `/dev/shm/veltrano_screen_${key.toString(16)}_${index}`;
function removeSegment(key, index) { rmSync(segmentFile(key, index), { force: true }); }
function readOutside(key, index) {
  const out = execFileSync('python3', [process.env.RAW_SCREEN_SEGMENT_PY, 'read',
    `veltrano_screen_${key.toString(16)}_${index}`], { encoding: 'utf8' });
  return Object.fromEntries(out.trim().split('\n').map((line) => line.split(' ')));
}

test('a raw screen segment written from JavaScript reads back in Python and through the add-on', () => {
  const key = segmentKey(1);
  try {
    const pixels = Buffer.from(Array.from({ length: 3 * 2 * 4 }, (_, n) => (n * 37 + 0x80) & 0xFF));
    addon.m_closure_write_shm_raw({ width: 3, height: 2, buffer: pixels, enginePointer: key, instanceIndex: 4 });
    const outside = readOutside(key, 4);
    assert.equal(outside.size, String(3 * 2 * 4 + 12));
    assert.equal(outside.width, '3');
    assert.equal(outside.height, '2');
    assert.equal(outside.marker, 'A5A5A5A5');
    assert.equal(outside.pixels, pixels.toString('hex'));

    const read = { enginePointer: key, instanceIndex: 4 };
    assert.equal(addon.m_closure_read_shm_raw(read), undefined);
    assert.equal(read.width, 3);
    assert.equal(read.height, 2);
    assert.deepEqual(read.buffer, pixels);

    // A Float32Array of w x h elements counts w x h x 4 bytes; the next write replaces the image.
    const floats = new Float32Array([1, -2]);
    addon.m_closure_write_shm_raw({ width: 1, height: 2, buffer: floats, enginePointer: key, instanceIndex: 4 });
    assert.equal(readOutside(key, 4).size, '20');
    addon.m_closure_read_shm_raw(read);
    assert.deepEqual(new Float32Array(read.buffer.buffer, read.buffer.byteOffset, 2), floats);

    addon.m_closure_write_shm_raw({ width: 1, height: 1, buffer: new Uint8Array(4), enginePointer: key, instanceIndex: 4 });
    assert.equal(statSync(segmentFile(key, 4)).size, 16);
  } finally {
    removeSegment(key, 4);
  }
});

test('raw segment failures throw their texts and leave nothing behind', () => {
  const key = segmentKey(2);
  assert.throws(() => addon.m_closure_write_shm_raw({ width: 1280, height: 720, buffer: Buffer.alloc(3686399), enginePointer: key, instanceIndex: 0 }),
    { message: 'write_frame_to_shm failed: insufficient data_size: 3686399 < frame_size: 3686400 (1280x720x4)' });
  const read = { enginePointer: key, instanceIndex: 0 };
  assert.throws(() => addon.m_closure_read_shm_raw(read), { message: 'read_frame_from_shm failed' });
  assert.deepEqual(Object.keys(read), ['enginePointer', 'instanceIndex']);
  // A missing or mistyped field fails its conversion before any segment is touched.
  assert.throws(() => addon.m_closure_write_shm_raw({ width: 1, height: 1, buffer: Buffer.alloc(4), instanceIndex: 0 }),
    { message: 'A number was expected' });
  assert.throws(() => addon.m_closure_write_shm_raw({ width: 1, height: 1, buffer: [0, 0, 0, 0], enginePointer: key, instanceIndex: 0 }));
  assert.throws(() => addon.m_closure_read_shm_raw({ enginePointer: key }), { message: 'A number was expected' });
  assert.throws(() => statSync(segmentFile(key, 0)), { code: 'ENOENT' });
});

// The encoded channel identifier of Tencent instance 200, whose bytes include 0xC8.
function identifierBytes() {
  return execFileSync('protoc', [`--proto_path=${process.env.PROTO_ROOT}`,
    '--encode=generic_shared.defined_ident.proto_shared_memory_ident.ProtoSharedMemoryIdent',
    'proto_google_orrin/generic_shared/defined_ident/proto_shared_memory_ident.proto'],
  { input: 'tencent_data_memory_info { instance_index: 200 tencent_device_field: TencentCamera }' });
}

test('m_closure_write_shm inserts a Buffer identifier with its bytes intact', () => {
  const ident = identifierBytes();
  assert.ok(ident.some((byte) => byte > 0x7f), ident.toString('hex'));
  const run = inChild(`
const ident = Buffer.from(${JSON.stringify(ident.toString('hex'))}, 'hex');
addon.m_closure_write_shm(ident);
addon.m_closure_write_shm(new Uint8Array(ident));
// The same bytes as a String change in UTF-8 and no longer decode as the identifier.
try { addon.m_closure_write_shm(ident.toString('latin1')); } catch (e) { console.log(e.message); }
try { addon.m_closure_write_shm(7); } catch (e) { console.log(e.message); }
`);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.logs, /m_closure_write_shm\]reader_info size:7/);
  const inserted = run.logs.split('\n').filter((line) => line.includes('alloc_memory_writer_with_ident finished'));
  assert.ok(inserted.length >= 1, run.logs);
  assert.match(run.logs, /instance_index: 200/);
  const thrown = run.stdout.split('\n').filter((line) => /^(plugin_g_|A string)/.test(line));
  assert.deepEqual(thrown, [
    'plugin_g_frame_store_12_0_shared_memory_writer_insert err: -1', 'A string was expected']);
});
