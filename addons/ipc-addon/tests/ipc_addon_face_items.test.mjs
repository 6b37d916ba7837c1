// The face items through koffi, in node processes of their own: the item table read back through
// 16 and 17_2 (protoc --decode), the face ability, and images bound from raw pixels, files and
// addresses of loopback HTTP servers (python3's http.server, and one that drops connections),
// made by ImageMagick and compared with its own decoding.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import readline from 'node:readline';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import protobuf from 'protobufjs';
import { protocDecode } from './support/ipc_messages.mjs';
import { logText, tempRoot } from './support/ipc_processes.mjs';
import { vidozCamera } from './support/shm_frames.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const faceProto = 'proto_ipc_addon/command/to_face_native/face_native_items.proto';
const messages = new protobuf.Root().loadSync(path.join(process.env.IPC_PROTO_ROOT, faceProto), { keepCase: true });
const ImageRequestData = messages.lookupType('ipc_addon.command.to_face_native.face_native_items.ImageRequestData');
const request = (fields) => Buffer.from(ImageRequestData.encode(ImageRequestData.create(fields)).finish()).toString('hex');

function steps(list, root = tempRoot('face')) {
  const out = spawnSync(process.execPath, [path.join(here, 'support/face_process.mjs'), JSON.stringify(list)],
    { env: { ...process.env, VIRAV_DATA_ROOT: root }, timeout: 60000 });
  assert.equal(out.status, 0, out.stderr.toString());
  const line = out.stdout.toString().split('\n').find((l) => l.startsWith('{"results"'));
  return { results: JSON.parse(line).results, root };
}
const decode = (type, hex) => protocDecode(`ipc_addon.command.to_face_native.face_native_items.${type}`, faceProto, Buffer.from(hex ?? '', 'hex'));

test('items: a second insert replaces, enabled addresses follow, unknown items and points fail', () => {
  const { results, root } = steps([
    ['insert', 'lens', 1], ['bind', 'lens', 'eye', request({ img_raw_field_data: { img_buffer_rgba: Buffer.alloc(16, 9), width: 2, height: 2 } })],
    ['insert', 'lens', 7], ['state'],
    ['insert', 'hat', 8], ['enable', 'lens', true], ['enable', 'hat', true], ['enable', 'lens', false],
    ['enabled'], ['enable', 'ghost', true], ['enabled'], ['address', 'hat'], ['address', 'ghost'],
    ['remove', 'hat', 'never'], ['remove', 'ghost', 'eye'],
    ['setFace', vidozCamera(2)], ['getFace'], ['setFace', ''], ['getFace'],
  ]);
  assert.equal(results[1], 0);
  assert.equal(results[3].result, 0);
  assert.equal(decode('ToFaceNative15StateOfBundleItemResponseSuccess', results[3].answer),
    'item_state_list {\n  item_name: "lens"\n  item_address: 7\n  enabled: false\n}\nenabled_address_list_field {\n}\n');
  assert.equal(decode('EnabledItemAddressList', results[8].answer), 'enabled_item_address: 8\n');
  assert.equal(results[9], -1);
  assert.equal(decode('EnabledItemAddressList', results[10].answer), 'enabled_item_address: 8\n');
  assert.deepEqual([results[11], results[12].result], [{ result: 0, address: 8 }, -1]);
  assert.deepEqual([results[13], results[14]], [-1, -1]);
  assert.equal(results[15], 0);
  assert.deepEqual(results[16], { result: 0, answer: vidozCamera(2) });
  assert.equal(results[17], 0);
  assert.deepEqual(results[18], { result: 0, answer: null });
  const text = logText(root).text;
  assert.match(text, /remove_binding_point error: hat, never/);
  assert.match(text, /remove_binding_point item not found: ghost/);
  assert.match(text, /remove face ability: \{\n\s+"/);
  assert.match(text, /face_export_17_0_manager_set_using_face changed: \{/);
});

// A loopback server of `dir`: python3 -m http.server, or the dropping one.
async function serve(dir, drops) {
  const args = drops === undefined ? ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir]
    : [path.join(here, 'support/flaky_http_server.py'), dir, String(drops)];
  const child = spawn('python3', ['-u', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
  const lines = readline.createInterface({ input: child.stdout });
  const port = await new Promise((resolve) => lines.on('line', (line) => {
    const m = /port (\d+)|listening (\d+)/.exec(line);
    if (m) resolve(Number(m[1] ?? m[2]));
  }));
  return { port, stop: () => child.kill() };
}

const closedPort = () => new Promise((resolve) => {
  const server = net.createServer();
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

test('images bind from addresses and files as ImageMagick decodes them; failures give their codes', async () => {
  const dir = tempRoot('images');
  const png = path.join(dir, 'picture.png');
  execFileSync('convert', ['-size', '24x16', 'gradient:red-blue', png]);
  const wide = path.join(dir, 'wide.png');
  execFileSync('convert', ['-size', '8193x1', 'xc:green', wide]);
  // A PNG signature over bytes that decode to nothing.
  fs.writeFileSync(path.join(dir, 'junk.png'), Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.from('not a picture at all')]));
  const pixels = execFileSync('convert', [png, 'rgba:-']).toString('hex');
  const plain = await serve(dir);
  const flaky = await serve(dir, 2);
  const closed = await closedPort();
  try {
    const url = (server, name) => `http://127.0.0.1:${server.port}/${name}`;
    const { results } = steps([
      ['insert', 'lens', 1],
      ['bind', 'lens', 'url', request({ img_url: url(plain, 'picture.png') })], ['image', 'lens', 'url'],
      ['bind', 'lens', 'file', request({ file_system_path: png })], ['image', 'lens', 'file'],
      ['bind', 'lens', 'retried', request({ image_remote_field_data: { image_url: url(flaky, 'picture.png'), retry_count: 3 } })],
      ['image', 'lens', 'retried'],
      ['bind', 'lens', 'dropped', request({ image_remote_field_data: { image_url: url(flaky, 'other.png'), retry_count: 1 } })],
      ['bind', 'lens', 'closed', request({ img_url: `http://127.0.0.1:${closed}/picture.png` })],
      ['bind', 'lens', 'closed-retried', request({ image_remote_field_data: { image_url: `http://127.0.0.1:${closed}/p.png`, retry_count: 2 } })],
      ['bind', 'lens', 'raw', request({ img_raw_field_data: { img_buffer_rgba: Buffer.alloc(15), width: 2, height: 2 } })],
      ['bind', 'lens', 'junk', request({ file_system_path: path.join(dir, 'junk.png') })],
      ['bind', 'lens', 'wide', request({ file_system_path: wide })],
      ['bind', 'ghost', 'url', request({ img_url: url(plain, 'picture.png') })],
      ['bind', 'lens', 'empty', ''],
      ['state'],
    ]);
    assert.equal(results[1], 0);
    assert.deepEqual(results[2], { result: 0, width: 24, height: 16, rgba: pixels });
    assert.equal(results[3], 0);
    assert.deepEqual(results[4], { result: 0, width: 24, height: 16, rgba: pixels });
    assert.equal(results[5], 0, 'three attempts beat a server dropping two');
    assert.equal(results[6].rgba, pixels);
    assert.deepEqual(results.slice(7, 13), [-14, -14, -14, -15, -12, -11]);
    assert.deepEqual(results.slice(13, 15), [-1, -1]);
    assert.match(decode('ToFaceNative15StateOfBundleItemResponseSuccess', results[15].answer), /bind_point: "retried"/);
  } finally {
    plain.stop();
    flaky.stop();
  }
});
