// Interval tasks in real node processes: JavaScript functions called by the add-on's runtime,
// through a JavaScript thread that is blocked for a while, removed, and data-copy intervals that
// keep a frame object filled from a separate writer process.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { spawn, spawnSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const addonPath = process.env.FRAME_READER_ADDON;
const require = createRequire(import.meta.url);
const addon = require(addonPath);

const root = mkdtempSync(join(tmpdir(), 'frame-reader-intervals-'));
addon.m_closure_alloc_reader_manager(root, 'intervals', 'info', false);
process.on('exit', () => rmSync(root, { recursive: true, force: true }));

// Resolves once `condition` holds, looking after each turn of the event loop (the test's own
// time limit bounds the wait).
async function until(condition) {
  while (!condition()) await new Promise((resolve) => setImmediate(resolve));
}

// Blocks the JavaScript thread for `ms` milliseconds.
function blockFor(ms) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
}

const options = { timeout: 30000 };

test('the callback runs at once, then once per period', options, async () => {
  // With a period of a minute only the first tick can arrive within the test.
  let slow = 0;
  const once = addon.m_closure_interval_task_micro_sec(60_000_000, () => { slow += 1; });
  let fast = 0;
  const often = addon.m_closure_interval_task_micro_sec(2000, () => { fast += 1; });
  assert.ok(Number.isSafeInteger(once) && once > 0);
  assert.notEqual(once, often);
  await until(() => slow === 1 && fast >= 5);
  addon.m_closure_remove_interval_task(often);
  addon.m_closure_remove_interval_task(once);
  assert.equal(slow, 1);
});

test('calls due while the JavaScript thread is blocked all arrive afterwards, also when it is removed meanwhile, and none after', options, async () => {
  let calls = 0;
  const handle = addon.m_closure_interval_task_micro_sec(1000, () => { calls += 1; });
  await until(() => calls >= 1);
  // 200 ms at a period of 1 ms: the runtime keeps ticking and queues each call.
  const before = calls;
  blockFor(200);
  await new Promise((resolve) => setImmediate(resolve));
  assert.ok(calls - before >= 20, `only ${calls - before} calls arrived after the block`);

  // Calls queued while the thread is blocked again are still delivered after the removal; no
  // call is queued after it.
  blockFor(50);
  addon.m_closure_remove_interval_task(handle);
  const removedAt = calls;
  let other = 0;
  const witness = addon.m_closure_interval_task_micro_sec(1000, () => { other += 1; });
  await until(() => other >= 20);
  const drained = calls;
  assert.ok(drained - removedAt >= 10, `only ${drained - removedAt} queued calls arrived after the removal`);
  await until(() => other >= 40);
  addon.m_closure_remove_interval_task(witness);
  assert.equal(calls, drained);
});

test('a removed, unknown or foreign handle changes nothing', options, async () => {
  let calls = 0;
  const handle = addon.m_closure_interval_task_micro_sec(1000, () => { calls += 1; });
  await until(() => calls >= 1);
  for (const other of [0, handle + 1000, -1, 2 ** 52])
    assert.equal(addon.m_closure_remove_interval_task(other), undefined);
  // A task handle is not a data-copy handle.
  addon.m_closure_remove_interval_set_data_copied(handle);
  const seen = calls;
  await until(() => calls >= seen + 5);
  addon.m_closure_remove_interval_task(handle);
  addon.m_closure_remove_interval_task(handle);
});

test('periods that are not positive integers and functions that are none are refused', options, () => {
  const fn = () => {};
  const refused = [0, -5, 1.5, 2 ** 60];
  for (const period of refused) {
    assert.throws(() => addon.m_closure_interval_task_micro_sec(period, fn),
      { message: new RegExp(`^m_closure_interval_task_micro_sec period err: .*, expect: a positive integer of micro-seconds$`) }, String(period));
    assert.throws(() => addon.m_closure_interval_set_data_copied_micro_sec(1, {}, period, fn),
      { message: 'argument count err: 4, expect: 3' });
    assert.throws(() => addon.m_closure_interval_set_data_copied_micro_sec(1, {}, period),
      { message: /^m_closure_interval_set_data_copied_micro_sec period err: / }, String(period));
  }
  assert.throws(() => addon.m_closure_interval_task_micro_sec('1000', fn), { message: 'A number was expected' });
  assert.throws(() => addon.m_closure_interval_task_micro_sec(1000, 'not a function'));
  assert.throws(() => addon.m_closure_interval_set_data_copied_micro_sec(1, 7, 1000));
});

test('a data-copy interval keeps the object filled and reports a dropped reader', options, async () => {
  const writer = spawn(process.env.ENGINE_VIEW_WRITER, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: writer.stdout })[Symbol.asyncIterator]();
  const line = async (prefix) => {
    for (;;) {
      const { value, done } = await lines.next();
      assert.ok(!done, `the writer ended before "${prefix}"`);
      if (value.startsWith(prefix)) return value;
    }
  };
  try {
    const address = addon.m_closure_create_reader_with_reader_info((await line('info ')).slice(5));
    writer.stdin.write('write 64 32 2\n');
    await line('wrote ');
    const target = {};
    const handle = addon.m_closure_interval_set_data_copied_micro_sec(address, target, 2000);
    await until(() => target.m_width === 64);
    const buffer = target.m_array_buffer_data;
    assert.equal(target.m_frame_size_u8_count, 8192);
    const first = Buffer.from(buffer.buffer, buffer.byteOffset, 8).readBigUInt64LE(0);

    // Newer frames arrive in the same Buffer.
    writer.stdin.write('write 64 32 3\n');
    await line('wrote ');
    await until(() => Buffer.from(buffer.buffer, buffer.byteOffset, 8).readBigUInt64LE(0) > first);
    assert.equal(target.m_array_buffer_data, buffer);

    addon.m_closure_remove_reader(address);
    const expected = `i_read_closure err: -2, i_ticket: 0x${address.toString(16).toUpperCase()}`;
    await until(() => target.m_read_error === expected);
    // The error comes back on every tick: take it away and it returns.
    delete target.m_read_error;
    await until(() => target.m_read_error === expected);
    addon.m_closure_remove_interval_set_data_copied(handle);
  } finally {
    writer.stdin.end();
  }
});

test('node ends by itself once its intervals are removed', options, () => {
  const script = `
const addon = require(${JSON.stringify(addonPath)});
let calls = 0;
const task = addon.m_closure_interval_task_micro_sec(1000, () => {
  calls += 1;
  if (calls === 3) {
    addon.m_closure_remove_interval_task(task);
    addon.m_closure_remove_interval_set_data_copied(copy);
    console.log('removed');
  }
});
const copy = addon.m_closure_interval_set_data_copied_micro_sec(12345, {}, 1000);
`;
  const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.signal, null, 'node did not end by itself');
  assert.equal(run.status, 0, run.stderr);
  assert.match(run.stdout, /^removed$/m);
});
