// The shared-memory exports and BufferReader beside their baselines, in one node process that is
// both the writer (export 74 through koffi) and the reader (BufferReader through require), on
// real shared memory:
//   1080p RGBA: export 74 writing a frame beside Buffer.copy of the same bytes between two warm
//     buffers (a memcpy), and BufferReader.read copying the newest frame out beside a memcpy of
//     the same bytes out of the mapped slot into a warm buffer;
//   readQuick of a 4K frame beside readQuick of a 360p frame (it copies nothing: the ratio shows
//     that its cost does not grow with the frame).
// Rounds of BENCH_COUNT calls alternate between a case and its baseline; each figure is the median
// (and the 90th percentile) of the calls' times; the event loop turns between calls. Run with
// IPC_ADDON set and the launch parameter as an argument (see the
// README).
import { createRequire } from 'node:module';
import { koffi, ProtoSet, bytesAt } from '../support/ipc_exports.mjs';
import { frameBytes, vidozCamera } from '../support/shm_frames.mjs';

const count = Number(process.env.BENCH_COUNT ?? 200);
const rounds = Number(process.env.BENCH_ROUNDS ?? 9);
const require = createRequire(import.meta.url);
const addon = require(process.env.IPC_ADDON);
const lib = koffi.load(process.env.IPC_ADDON);
const manager = lib.func('void *shared_memory_export_70_alloc_memory_writer_manager()')();
const insert = lib.func('int32_t shared_memory_export_71_memory_writer_manager_insert(void *manager, const uint8_t *ident, uint64_t len, void *context, ProtoSet *callback)');
const write = lib.func('int32_t shared_memory_export_74_memory_writer_manager_write_data(void *manager, const uint8_t *ident, uint64_t len, const uint8_t *pixels, uint32_t width, uint32_t height, uint32_t pixel_count, uint32_t rotation)');

function channel(device) {
  const ident = Buffer.from(vidozCamera(device), 'hex');
  let answer = null;
  const callback = koffi.register((context, bytes, len) => { answer = bytesAt(bytes, len); return 0; }, koffi.pointer(ProtoSet));
  if (insert(manager, ident, ident.length, null, callback) !== 0) throw new Error('insert failed (launch parameter?)');
  koffi.unregister(callback);
  // SharedMemoryAllocResult field 4, a two-byte length, then the reader descriptor.
  const reader = addon.BufferReader.initReader(answer.subarray(3));
  return { ident, reader };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// Each call is timed alone and the event loop turns between calls, as between an interface's
// frames: the finalizers of read's arrays run there, and give their buffers back.
const turn = () => new Promise((resolve) => setImmediate(resolve));
async function timeRound(body, times) {
  for (let i = 0; i < count; i += 1) {
    const start = process.hrtime.bigint();
    body(i);
    times.push(Number(process.hrtime.bigint() - start) / 1000);
    await turn();
  }
}
const p90 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.9)];
// Alternating rounds of the case and its baseline: the median and p90 microseconds per call.
async function compare(caseBody, baselineBody) {
  const a = [];
  const b = [];
  for (let r = 0; r < rounds; r += 1) {
    await timeRound(caseBody, a);
    await timeRound(baselineBody, b);
  }
  return { case: median(a), baseline: median(b), caseP90: p90(a), baselineP90: p90(b) };
}
const row = (name, base, result, goal) => console.log(
  `| ${name} | ${result.case.toFixed(1)} us (p90 ${result.caseP90.toFixed(0)}) | ${base} ${result.baseline.toFixed(1)} us (p90 ${result.baselineP90.toFixed(0)}) | ${(result.baseline / result.case).toFixed(2)}x | ${goal} |`);

const hd = channel(1);
const frame = frameBytes(1920, 1080, 4, 1);
const warm = Buffer.alloc(frame.length);
write(manager, hd.ident, hd.ident.length, frame, 1920, 1080, 4, 0);
hd.reader.read();

console.log('| case | per call | baseline per call | speed vs baseline | goal |');
console.log('| --- | --- | --- | --- | --- |');
row('1080p export 74', 'memcpy', await compare(
  () => write(manager, hd.ident, hd.ident.length, frame, 1920, 1080, 4, 0),
  () => frame.copy(warm)), '>= 0.8x');
let sink = 0;
// The slot itself, as the baseline's source: a memcpy of the same bytes out of the mapping.
const slot = hd.reader.readQuick().data;
row('1080p BufferReader.read', 'memcpy out of the slot', await compare(
  () => { sink += hd.reader.read().data.length; },
  () => { sink += warm.set(slot) ?? slot.length; }), '>= 0.85x');

const uhd = channel(2);
const small = channel(3);
write(manager, uhd.ident, uhd.ident.length, frameBytes(3840, 2160, 4, 1), 3840, 2160, 4, 0);
write(manager, small.ident, small.ident.length, frameBytes(640, 360, 4, 1), 640, 360, 4, 0);
const quick = await compare(() => { sink += uhd.reader.readQuick().data.length; },
  () => { sink += small.reader.readQuick().data.length; });
console.log(`| 4K readQuick | ${quick.case.toFixed(1)} us | 360p readQuick ${quick.baseline.toFixed(1)} us | ${(quick.case / quick.baseline).toFixed(2)}x of 360p | <= 1.2x |`);
if (sink === 0) console.log('nothing read');
