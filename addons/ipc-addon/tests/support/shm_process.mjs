// One interface process of the shared-memory tests, driven by commands on standard input (one
// JSON object a line, {"do": name, ...}); each prints {"<do>": result}. A writer process calls the
// writer-manager exports through koffi, a reader process BufferReader (require) and export 61.
// Frames carry a counter in their first four bytes (little-endian) and the byte (i * 7 + counter)
// mod 251 at offset i otherwise.
import { createRequire } from 'node:module';
import readline from 'node:readline';
import { bytesAt, koffi, ProtoSet, withProtoSetAnswer } from './ipc_exports.mjs';
import { frameBytes } from './shm_frames.mjs';

const require = createRequire(import.meta.url);
const addon = require(process.env.IPC_ADDON);
const lib = koffi.load(process.env.IPC_ADDON);
const FrameSet = koffi.proto('int32_t FrameSet(void *context, const uint8_t *pixels, uint32_t width, uint32_t height, uint32_t rotation)');
const x = {
  reader: lib.func('void *shared_memory_export_60_alloc_memory_channel_reader(const uint8_t *text, uint64_t len)'),
  read61: lib.func('int32_t shared_memory_export_61_memory_channel_reader_read_data(void *reader, void *context, FrameSet *callback)'),
  manager: lib.func('void *shared_memory_export_70_alloc_memory_writer_manager()'),
  insert: lib.func('int32_t shared_memory_export_71_memory_writer_manager_insert(void *manager, const uint8_t *ident, uint64_t len, void *context, ProtoSet *callback)'),
  remove: lib.func('int32_t shared_memory_export_73_memory_writer_manager_remove(void *manager, const uint8_t *ident, uint64_t len)'),
  write: lib.func('int32_t shared_memory_export_74_memory_writer_manager_write_data(void *manager, const uint8_t *ident, uint64_t len, const uint8_t *pixels, uint32_t width, uint32_t height, uint32_t pixel_count, uint32_t rotation)'),
  snapshot: lib.func('int32_t shared_memory_export_75_0_memory_writer_manager_read_data(void *manager, const uint8_t *ident, uint64_t len, void *context, ProtoSet *callback, bool is_rgba)'),
  snapshotAll: lib.func('int32_t shared_memory_export_75_1_memory_writer_manager_read_all_data(void *manager, void *context, ProtoSet *callback, bool is_rgba)'),
};

const say = (key, value) => process.stdout.write(`${JSON.stringify({ [key]: value })}\n`);
const state = { managers: {}, readers: {}, kept: [] };
const manager = (c) => (c.manager === 'reader' ? state.readers[c.reader] : state.managers[c.name ?? 'm']);

function describe(video) {
  const data = Buffer.from(video.data.buffer, video.data.byteOffset, video.data.length);
  return {
    keys: Object.keys(video), width: video.width, height: video.height, length: video.data.length,
    pixelCount: video.pixelCount, rotation: video.rotation,
    counter: data.length >= 4 ? data.readUInt32LE(0) : null,
    intact: data.length < 8 || data.equals(frameBytes(video.width, video.height, video.pixelCount, data.readUInt32LE(0))),
  };
}

const commands = {
  manager: (c) => { state.managers[c.name ?? 'm'] = x.manager(); return true; },
  insert: (c) => {
    const ident = Buffer.from(c.ident, 'hex');
    return withProtoSetAnswer((cb) => x.insert(manager(c), ident, ident.length, null, cb), c.answer ?? 0);
  },
  remove: (c) => { const ident = Buffer.from(c.ident, 'hex'); return x.remove(manager(c), ident, ident.length); },
  write: (c) => {
    const ident = Buffer.from(c.ident, 'hex');
    const results = [];
    for (let i = 0; i < (c.count ?? 1); i += 1) {
      const frame = c.frameHex !== undefined ? Buffer.from(c.frameHex, 'hex')
        : frameBytes(c.width, c.height, c.pixelCount ?? 4, (c.counter ?? 0) + i);
      results.push(x.write(manager(c), ident, ident.length, c.nullPixels ? null : frame, c.width,
        c.height, c.pixelCount ?? 4, c.rotation ?? 0));
    }
    return results;
  },
  snapshot: (c) => {
    const ident = Buffer.from(c.ident, 'hex');
    return withProtoSetAnswer((cb) => x.snapshot(manager(c), ident, ident.length, null, cb, c.rgba), c.answer ?? 0);
  },
  snapshotAll: (c) => withProtoSetAnswer((cb) => x.snapshotAll(manager(c), null, cb, c.rgba), c.answer ?? 0),
  initReader: (c) => { state.readers[c.name ?? 'r'] = addon.BufferReader.initReader(Buffer.from(c.info, 'hex')); return true; },
  read: (c) => describe(state.readers[c.name ?? 'r'].read()),
  // `count` copies read and let go of one by one, the event loop turning between reads as between
  // an interface's frames: the growth of the resident set in MB, and the last copy.
  readMany: async (c) => {
    const before = process.memoryUsage().rss;
    let last = null;
    for (let i = 0; i < c.count; i += 1) {
      last = state.readers[c.name ?? 'r'].read();
      await new Promise((resolve) => setImmediate(resolve));
    }
    return { growthMB: Math.round((process.memoryUsage().rss - before) / 2 ** 20), last: describe(last) };
  },
  readQuick: (c) => {
    const video = state.readers[c.name ?? 'r'].readQuick();
    if (c.keep) state.kept.push(video);
    return describe(video);
  },
  // Every kept readQuick array read once more, after a collection.
  kept: () => { globalThis.gc?.(); return state.kept.map(describe); },
  dropReader: (c) => { delete state.readers[c.name ?? 'r']; globalThis.gc?.(); return true; },
  export60: (c) => { const text = Buffer.from(c.text); state.readers[c.name ?? 'r'] = x.reader(text, text.length); return state.readers[c.name ?? 'r'] !== null; },
  export61: (c) => {
    let seen = null;
    const callback = koffi.register((context, pixels, width, height, rotation) => {
      const data = bytesAt(pixels, width * height * 4);
      seen = { width, height, rotation, counter: data.readUInt32LE(0), intact: data.equals(frameBytes(width, height, 4, data.readUInt32LE(0))) };
      return c.answer ?? 0;
    }, koffi.pointer(FrameSet));
    const results = [];
    for (let i = 0; i < (c.count ?? 1); i += 1) results.push(x.read61(state.readers[c.name ?? 'r'], null, callback));
    koffi.unregister(callback);
    return { results, seen };
  },
  newBufferReader: () => { try { return new addon.BufferReader(); } catch (e) { return e.message; } },
  foreignThis: () => { try { return addon.BufferReader.prototype.read.call({}); } catch (e) { return e.message; } },
  notUint8Array: () => { try { addon.BufferReader.initReader('text'); return 'no throw'; } catch (e) { return e.constructor.name; } },
  exit: () => setImmediate(() => process.exit(0)),
};

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const c = JSON.parse(line);
  Promise.resolve(commands[c.do](c)).then((result) => say(c.do, result));
});
say('ready', process.pid);
