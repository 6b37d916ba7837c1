// The shared-memory exports and BufferReader across two node processes: a writer process (the
// writer manager through koffi) and a reader process (BufferReader through require, export 61
// through koffi), reading each other's channel through real shared memory. The answers are read
// by protoc --decode and protobufjs, the snapshots by pngcheck and ImageMagick.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import protobuf from 'protobufjs';
import { protocDecode } from './support/ipc_messages.mjs';
import { tempRoot, waitLine } from './support/ipc_processes.mjs';
import { frameBytes, launchParameter, tencentUser, vidozCamera } from './support/shm_frames.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const shmRoot = new protobuf.Root();
shmRoot.resolvePath = (origin, target) => path.join(process.env.IPC_PROTO_ROOT, target);
shmRoot.loadSync(['proto_ipc_addon/shared_memory/shared_memory_alloc_result.proto',
  'proto_ipc_addon/shared_memory/image_png_buffer_with_ident.proto'], { keepCase: true });
const AllocResult = shmRoot.lookupType('ipc_addon.shared_memory.shared_memory_alloc_result.SharedMemoryAllocResult');
const ReaderInfo = shmRoot.lookupType('ipc_addon.shared_memory.render_reader_necessary_info.RenderReaderNecessaryInfo');
const Element = shmRoot.lookupType('ipc_addon.shared_memory.image_png_buffer_with_ident.ImagePngBufferWithIdentElement');
const Array_ = shmRoot.lookupType('ipc_addon.shared_memory.image_png_buffer_with_ident.ImagePngBufferArrayWithIdent');

// An interface process: `node [node options] shm_process.mjs [arguments]`.
function start(args = [], nodeOptions = []) {
  const root = tempRoot('shm');
  const child = spawn(process.execPath, [...nodeOptions, path.join(here, 'support/shm_process.mjs'), ...args],
    { env: { ...process.env, VIRAV_DATA_ROOT: root }, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = { buffer: [], waiters: [] };
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    lines.buffer.push(line);
    lines.waiters = lines.waiters.filter((w) => (w.match(line) ? (w.resolve(line), false) : true));
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const run = async (body) => {
    const before = lines.buffer.length;
    child.stdin.write(`${JSON.stringify(body)}\n`);
    const line = await waitLine(lines, (l) => l.startsWith(`{"${body.do}"`), 20000, before);
    return JSON.parse(line)[body.do];
  };
  return { child, lines, run, root, stop: () => { child.stdin.end(); child.kill(); return exited; } };
}

const withWriter = async (body, args = [launchParameter(true)]) => {
  const writer = start(args);
  try {
    await waitLine(writer.lines, (l) => l.startsWith('{"ready"'));
    await writer.run({ do: 'manager' });
    await body(writer);
  } finally {
    await writer.stop();
  }
};

// A reader process whose BufferReader is set up on the channel `info` describes, for `body`.
const withReader = async (info, body, nodeOptions = []) => {
  const reader = start([], nodeOptions);
  try {
    await waitLine(reader.lines, (l) => l.startsWith('{"ready"'));
    await reader.run({ do: 'initReader', info: info.toString('hex') });
    await body(reader);
  } finally {
    await reader.stop();
  }
};

const readerInfoOf = (answerHex) => {
  const answer = AllocResult.decode(Buffer.from(answerHex, 'hex'));
  const info = answer.new_reader_necessary_info ?? answer.already_exist;
  return Buffer.from(ReaderInfo.encode(info).finish());
};

test('a writer process creates a channel that a reader process reads through BufferReader and export 61', async () => {
  await withWriter(async (writer) => {
    const ident = vidozCamera(1);
    const first = await writer.run({ do: 'insert', ident });
    const second = await writer.run({ do: 'insert', ident });
    assert.deepEqual([first.result, second.result], [0, 0]);
    const decodedFirst = protocDecode('ipc_addon.shared_memory.shared_memory_alloc_result.SharedMemoryAllocResult',
      'proto_ipc_addon/shared_memory/shared_memory_alloc_result.proto', Buffer.from(first.answer, 'hex'));
    assert.match(decodedFirst, /^new_reader_necessary_info \{/);
    assert.match(protocDecode('ipc_addon.shared_memory.shared_memory_alloc_result.SharedMemoryAllocResult',
      'proto_ipc_addon/shared_memory/shared_memory_alloc_result.proto', Buffer.from(second.answer, 'hex')), /^already_exist \{/);
    const a = AllocResult.decode(Buffer.from(first.answer, 'hex')).new_reader_necessary_info;
    const b = AllocResult.decode(Buffer.from(second.answer, 'hex')).already_exist;
    assert.equal(a.channel_info.length, 6256);
    assert.deepEqual(Buffer.from(a.channel_info), Buffer.from(b.channel_info));

    const info = readerInfoOf(first.answer);
    await withReader(info, async (reader) => {
      assert.deepEqual(await reader.run({ do: 'read' }),
        { keys: ['width', 'height', 'data', 'pixelCount', 'rotation'], width: 0, height: 0, length: 0, pixelCount: 4, rotation: 0, counter: null, intact: true });
      assert.deepEqual(await writer.run({ do: 'write', ident, width: 640, height: 360, counter: 1, rotation: 90 }), [0]);
      const one = await reader.run({ do: 'read' });
      assert.deepEqual([one.width, one.height, one.length, one.pixelCount, one.rotation, one.counter, one.intact],
        [640, 360, 921600, 4, 90, 1, true]);
      await writer.run({ do: 'write', ident, width: 640, height: 360, counter: 2, count: 3 });
      const later = await reader.run({ do: 'read' });
      assert.equal(later.counter, 4);
      assert.ok(later.intact);

      // Export 61 of the reader process lends the same bytes to a koffi callback.
      assert.equal(await reader.run({ do: 'export60', name: 'c', text: info.toString('hex').toUpperCase() }), true);
      const lent = await reader.run({ do: 'export61', name: 'c' });
      assert.deepEqual(lent, { results: [0], seen: { width: 640, height: 360, rotation: 0, counter: 4, intact: true } });
      assert.deepEqual((await reader.run({ do: 'export61', name: 'c', answer: 7 })).results, [-2]);

      // A new size is followed by both readers.
      await writer.run({ do: 'write', ident, width: 320, height: 240, counter: 9 });
      const resized = await reader.run({ do: 'read' });
      assert.deepEqual([resized.width, resized.height, resized.length, resized.counter, resized.intact], [320, 240, 307200, 9, true]);
      assert.equal((await reader.run({ do: 'export61', name: 'c' })).seen.width, 320);
    });
  });
});

test('without using_shared_memory, 71 answers the error text; unknown identifiers: 73 gives 0, 74 -1', async () => {
  await withWriter(async (writer) => {
    const refused = await writer.run({ do: 'insert', ident: vidozCamera(1) });
    assert.equal(AllocResult.decode(Buffer.from(refused.answer, 'hex')).error_message, 'using_shared_memory is false');
    assert.equal(await writer.run({ do: 'remove', ident: vidozCamera(2) }), 0);
    assert.deepEqual(await writer.run({ do: 'write', ident: vidozCamera(2), width: 2, height: 2 }), [-1]);
  }, []);
  await withWriter(async (writer) => {
    // An identifier with no source, or with no member at all, forms no channel.
    assert.equal((await writer.run({ do: 'insert', ident: '5a00' })).result, -1);
    assert.equal((await writer.run({ do: 'insert', ident: '' })).result, -1);
    assert.equal((await writer.run({ do: 'insert', ident: 'ff' })).result, -1);
    await writer.run({ do: 'insert', ident: vidozCamera(3) });
    // A frame above the largest size and a null pixel pointer write nothing.
    assert.deepEqual(await writer.run({ do: 'write', ident: vidozCamera(3), width: 65536, height: 65536, frameHex: '' }), [-1]);
    assert.deepEqual(await writer.run({ do: 'write', ident: vidozCamera(3), width: 2, height: 2, nullPixels: true }), [-1]);
    assert.equal((await writer.run({ do: 'insert', ident: vidozCamera(3), manager: 'reader', reader: 'none' })).result, -1);
  });
});

// The decoded pixels of a PNG, as ImageMagick gives them.
const rgbaOf = (png) => execFileSync('convert', ['png:-', 'rgba:-'], { input: png });
const pngcheck = (png, dir) => {
  const file = path.join(dir, `snapshot-${Math.random().toString(16).slice(2)}.png`);
  fs.writeFileSync(file, png);
  return execFileSync('pngcheck', [file]).toString();
};

test('snapshots are PNG files of the newest frame; unknown identifiers and empty managers', async () => {
  await withWriter(async (writer) => {
    const dir = tempRoot('png');
    assert.deepEqual(await writer.run({ do: 'snapshotAll', rgba: true, answer: 5 }), { result: 5, answer: '' });
    const camera = vidozCamera(1);
    const remote = tencentUser('u-7');
    await writer.run({ do: 'insert', ident: camera });
    await writer.run({ do: 'insert', ident: remote });
    await writer.run({ do: 'write', ident: camera, width: 64, height: 48, counter: 3 });
    await writer.run({ do: 'write', ident: remote, width: 16, height: 8, pixelCount: 3, counter: 1 });
    const frame = frameBytes(64, 48, 4, 3);

    const rgba = await writer.run({ do: 'snapshot', ident: camera, rgba: true });
    const element = Element.decode(Buffer.from(rgba.answer, 'hex'));
    assert.match(pngcheck(Buffer.from(element.proto_image_png_buffer), dir), /OK/);
    assert.deepEqual(rgbaOf(Buffer.from(element.proto_image_png_buffer)), frame);

    const bgra = Element.decode(Buffer.from((await writer.run({ do: 'snapshot', ident: camera, rgba: false })).answer, 'hex'));
    const swapped = Buffer.from(frame);
    for (let i = 0; i < swapped.length; i += 4) [swapped[i], swapped[i + 2]] = [frame[i + 2], frame[i]];
    assert.deepEqual(rgbaOf(Buffer.from(bgra.proto_image_png_buffer)), swapped);

    // Three bytes per pixel, an unknown identifier: the element carries the error.
    const threeBytes = Element.decode(Buffer.from((await writer.run({ do: 'snapshot', ident: remote, rgba: true })).answer, 'hex'));
    assert.match(threeBytes.error_message, /pixel size error: 16 x 8 x 3, frame bytes: 384/);
    const unknown = await writer.run({ do: 'snapshot', ident: vidozCamera(4), rgba: true, answer: 3 });
    assert.equal(unknown.result, 3);
    const unknownElement = Element.decode(Buffer.from(unknown.answer, 'hex'));
    assert.match(unknownElement.error_message, /proto ident empty: /);
    assert.equal(unknownElement.current_shared_memory_ident.vidoz_memory_info.vidoz_device, 4);

    const all = Array_.decode(Buffer.from((await writer.run({ do: 'snapshotAll', rgba: true })).answer, 'hex'));
    assert.equal(all.image_png_vec_result.length, 2);
    const pngs = all.image_png_vec_result.filter((e) => e.proto_image_png_buffer?.length);
    assert.equal(pngs.length, 1);
    assert.match(pngcheck(Buffer.from(pngs[0].proto_image_png_buffer), dir), /OK/);
    assert.deepEqual(rgbaOf(Buffer.from(pngs[0].proto_image_png_buffer)), frame);
  });
});

test('BufferReader: no constructor, a foreign this, a bad argument, a bad descriptor', async () => {
  const reader = start();
  try {
    await waitLine(reader.lines, (l) => l.startsWith('{"ready"'));
    assert.equal(await reader.run({ do: 'newBufferReader' }), 'Class contains no `constructor`, can not new it!');
    assert.match(await reader.run({ do: 'foreignThis' }), /^Failed to unwrap exclusive reference of `BufferReader`/);
    assert.equal(await reader.run({ do: 'notUint8Array' }), 'TypeError');
    const before = reader.lines.buffer.length;
    await reader.run({ do: 'initReader', info: '0a03010203' });
    assert.ok(reader.lines.buffer.slice(before).some((l) => l.includes('channel_info size error: 3')));
    assert.deepEqual(await reader.run({ do: 'read' }),
      { keys: ['width', 'height', 'data', 'pixelCount', 'rotation'], width: 0, height: 0, length: 0, pixelCount: 0, rotation: 0, counter: null, intact: true });
    assert.equal((await reader.run({ do: 'readQuick' })).pixelCount, 0);
    assert.equal(await reader.run({ do: 'export60', text: 'zz' }), false);
  } finally {
    await reader.stop();
  }
});

test('readQuick arrays outlive resizes and the reader', async () => {
  await withWriter(async (writer) => {
    const ident = vidozCamera(2);
    const info = readerInfoOf((await writer.run({ do: 'insert', ident })).answer);
    await withReader(info, async (reader) => {
      const sizes = [[640, 360], [1280, 720], [320, 180], [640, 360]];
      for (const [i, [width, height]] of sizes.entries()) {
        await writer.run({ do: 'write', ident, width, height, counter: 100 + i });
        const quick = await reader.run({ do: 'readQuick', keep: true });
        assert.deepEqual([quick.width, quick.height, quick.counter, quick.intact], [width, height, 100 + i, true]);
        assert.equal((await reader.run({ do: 'readQuick', keep: true })).counter, 100 + i);
      }
      await reader.run({ do: 'dropReader' });
      const kept = await reader.run({ do: 'kept' });
      assert.deepEqual(kept.map((k) => [k.width, k.length]), sizes.flatMap(([w, h]) => [[w, w * h * 4], [w, w * h * 4]]));
    }, ['--expose-gc']);
  });
});

test('read copies let go of are collected: 400 reads of a 1080p frame keep the resident set bounded', async () => {
  await withWriter(async (writer) => {
    const ident = vidozCamera(3);
    const info = readerInfoOf((await writer.run({ do: 'insert', ident })).answer);
    await writer.run({ do: 'write', ident, width: 1920, height: 1080, counter: 9 });
    await withReader(info, async (reader) => {
      // 3.3 GB of copies in all: kept until the end, they would not fit the machine.
      const many = await reader.run({ do: 'readMany', count: 400 });
      assert.deepEqual([many.last.length, many.last.counter, many.last.intact], [1920 * 1080 * 4, 9, true]);
      assert.ok(many.growthMB < 600, `resident set grew by ${many.growthMB} MB`);
    });
  });
});

test('a slot description set from outside beyond the slot reads as the empty frame', async () => {
  await withWriter(async (writer) => {
    const ident = vidozCamera(1);
    const info = readerInfoOf((await writer.run({ do: 'insert', ident })).answer);
    await writer.run({ do: 'write', ident, width: 32, height: 16, counter: 5 });
    await withReader(info, async (reader) => {
      assert.equal((await reader.run({ do: 'read' })).counter, 5);
      const patched = execFileSync('python3', [path.join(here, 'dlopen/slot_meta_outside.py'), String(writer.child.pid)]).toString();
      assert.equal(patched.trim(), 'patched 1');
      const refused = { keys: ['width', 'height', 'data', 'pixelCount', 'rotation'], width: 0, height: 0, length: 0, pixelCount: 4, rotation: 0, counter: null, intact: true };
      assert.deepEqual(await reader.run({ do: 'read' }), refused);
      assert.deepEqual(await reader.run({ do: 'readQuick' }), refused);
    });
  });
});
