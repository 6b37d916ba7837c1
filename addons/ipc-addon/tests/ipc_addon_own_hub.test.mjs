// The add-on's own hub in the interface process: started by the first render request, found
// among the node process's listening sockets on 127.0.0.1 only (past 20104 when that port is
// taken), request receivers answering a Node ws client of type 1 under its context identifiers,
// and render requests answered by a Node page of type 1.
import assert from 'node:assert/strict';
import net from 'node:net';
import test from 'node:test';
import WebSocket from 'ws';
import { hex, loadMessages, protocDecode } from './support/ipc_messages.mjs';
import { command, listeningSockets, startScenario, tempRoot, waitLog } from './support/ipc_processes.mjs';

const messages = loadMessages();
const Packet = messages.lookupType('ipc_addon.web_socket.proto_packet_data.ProtoPacketData');
const ClientInfo = messages.lookupType('ipc_addon.web_socket.proto_client_info.ProtoClientInfo');
const RenderRequest = messages.lookupType('ipc_addon.command.to_render.CommandToRenderRequest');
const RenderResponse = messages.lookupType('ipc_addon.command.to_render.CommandToRenderResponse');
const TencentRequest = messages.lookupType('ipc_addon.command.to_tencent_render.CommandToTencentRenderRequest');
const TencentResponse = messages.lookupType('ipc_addon.command.to_tencent_render.CommandToTencentRenderResponse');
const FaceRequest = messages.lookupType('ipc_addon.command.to_face_render.CommandToFaceRenderRequest');
const FaceResponse = messages.lookupType('ipc_addon.command.to_face_render.CommandToFaceRenderResponse');
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

// The (field, bytes) pairs of a message's length-delimited fields, in order.
function delimitedFields(bytes) {
  const fields = [];
  const varint = (at) => {
    let value = 0; let shift = 0; let i = at;
    for (;; i++) {
      value += (bytes[i] & 0x7f) * 2 ** shift;
      shift += 7;
      if (bytes[i] < 0x80) return [value, i + 1];
    }
  };
  for (let at = 0; at < bytes.length;) {
    const [key, next] = varint(at);
    const type = key % 8;
    if (type === 2) {
      const [length, body] = varint(next);
      fields.push([Math.floor(key / 8), bytes.subarray(body, body + length)]);
      at = body + length;
    } else if (type === 0) at = varint(next)[1];
    else at = next + (type === 1 ? 8 : 4);
  }
  return fields;
}

async function connectPage(port, onPacket) {
  const identity = { client_type: 1, client_id: `page-${process.pid}` };
  const ws = new WebSocket(`ws://127.0.0.1:${port}/${hex(ClientInfo.encode(ClientInfo.create(identity)).finish())}`);
  await new Promise((resolve, reject) => { ws.on('open', resolve); ws.on('error', reject); });
  ws.on('message', (data) => onPacket(Buffer.from(data)));
  const send = (fields) => ws.send(Packet.encode(Packet.create({
    client_info: identity, remote_info: { remote_type: 1, port_listening_data_info: {} }, ...fields })).finish());
  return { ws, identity, send };
}

async function ownHub(t, occupy) {
  let blocker = null;
  if (occupy) {
    blocker = net.createServer();
    await new Promise((resolve) => blocker.once('error', resolve).listen(20104, '127.0.0.1', resolve));
    t.after(() => blocker.close());
  }
  const root = tempRoot('own-hub');
  const run = startScenario('collector', { root });
  t.after(() => run.stop());
  // The first render request starts the hub; no page is there yet.
  const [first] = await command(run, { do: 'render', set: 'render', answer: 9,
    hex: hex(RenderRequest.encode(RenderRequest.create({ to_render_10_display_message: { display_message: 'nobody' } })).finish()) });
  assert.equal(first.result, -1);
  assert.equal(first.received, null);
  assert.ok(first.ms >= 950 && first.ms < 5000, `${first.ms} ms`);
  const sockets = listeningSockets(run.child.pid);
  assert.equal(sockets.length, 1, sockets.join(', '));
  assert.match(sockets[0], /^127\.0\.0\.1:\d+$/);
  const port = Number(sockets[0].split(':')[1]);
  assert.ok(port >= 20104);
  if (occupy && blocker.listening) assert.notEqual(port, 20104);
  return { root, run, port };
}

test('request receivers answer a ws client of type 1 under its context identifiers', async (t) => {
  const { root, run, port } = await ownHub(t, true);
  const answers = new Map();
  const page = await connectPage(port, (bytes) => {
    const packet = Packet.decode(bytes);
    answers.set(packet.context_id, bytes);
  });
  t.after(() => page.ws.close());
  const ask = async (contextId, field, request, ms = 5000) => {
    page.send({ context_id: contextId, target_type_info: 0, to_target_data: { [field]: Buffer.from(request) } });
    const deadline = Date.now() + ms;
    while (!answers.has(contextId) && Date.now() < deadline) await wait(20);
    return answers.get(contextId);
  };
  const answerOf = (bytes, field) => Packet.toObject(Packet.decode(bytes), { defaults: false }).to_target_data[field];

  // Before any registration nothing comes back.
  assert.equal(await ask('before', 'to_vidoz_request_data', [0x08, 0x05], 1500), undefined);
  await waitLog(root, (text) => text.includes('c_extern_closure_receive_to_vidoz_request not set'));

  assert.equal(await command(run, { do: 'register', slot: 'vidoz', tag: 'first' }), 0);
  assert.equal(await command(run, { do: 'register', slot: 'vidoz', tag: 'second' }), 0);
  const answered = await ask('vidoz-1', 'to_vidoz_request_data', [0x08, 0x05]);
  assert.ok(answered);
  const decoded = protocDecode('ipc_addon.web_socket.proto_packet_data.ProtoPacketData',
    'proto_ipc_addon/web_socket/proto_packet_data.proto', answered);
  assert.match(decoded, /context_id: "vidoz-1"/);
  assert.match(decoded, /to_vidoz_response_data: "\\n\\013second:0805"/);
  assert.match(decoded, /target_client_info \{\n {2}client_type: VideoRenderWebpage/);
  const calls = () => run.lines.buffer.filter((l) => l.startsWith('{"received"')).map((l) => JSON.parse(l).received);
  assert.deepEqual(calls().map((c) => c.tag), ['second']);

  // An empty oneof reaches the callback as length 0.
  const empty = await ask('vidoz-empty', 'to_vidoz_request_data', []);
  assert.equal(Buffer.from(answerOf(empty, 'to_vidoz_response_data')).toString('latin1'), '\n\x07second:');
  assert.equal(calls().at(-1).hex, '');
  // An empty handle gives an empty response.
  const nothing = await ask('vidoz-nothing', 'to_vidoz_request_data', [0x08, 0x01]);
  assert.equal(answerOf(nothing, 'to_vidoz_response_data').length, 0);
  // A null handle and a handle of another kind send nothing.
  assert.equal(await ask('vidoz-null', 'to_vidoz_request_data', [0x08, 0x02], 1500), undefined);
  assert.equal(await ask('vidoz-foreign', 'to_vidoz_request_data', [0x08, 0x03], 1500), undefined);
  await waitLog(root, (text) => text.includes('callback returned a null byte-buffer handle') && text.includes('cast_box_mut_ptr error'));

  assert.equal(await command(run, { do: 'register', slot: 'tencentLive', tag: 'tencent' }), 0);
  assert.equal(await command(run, { do: 'register', slot: 'faceNative', tag: 'face' }), 0);
  const tencent = await ask('tencent-1', 'to_tencent_live_request_data', [0x08, 0x07]);
  assert.equal(Buffer.from(answerOf(tencent, 'to_tencent_live_response_data')).toString('latin1'), '\n\x0ctencent:0807');
  const face = await ask('face-1', 'to_face_native_request_data', [0x08, 0x08]);
  assert.equal(Buffer.from(answerOf(face, 'to_face_native_response_data')).toString('latin1'), '\n\x09face:0808');
  // A response nobody waits for names its context identifier.
  page.send({ context_id: 'nobody-waits', target_type_info: 0, to_target_data: { to_render_response_data: {} } });
  await waitLog(root, (text) => text.includes('context-id: nobody-waits'));
});

test('render requests reach a page of type 1 and return the callback\'s result', async (t) => {
  const { root, run, port } = await ownHub(t, false);
  const received = [];
  let late = 0;
  const page = await connectPage(port, (bytes) => {
    const packet = Packet.decode(bytes);
    const envelope = delimitedFields(delimitedFields(bytes).find(([f]) => f === 10)[1]);
    received.push({ context_id: packet.context_id, field: envelope[0][0], command: envelope[0][1] });
    const data = Packet.toObject(packet, { defaults: false }).to_target_data;
    const reply = (to_target_data, after = 0) => setTimeout(() => page.send({
      context_id: packet.context_id, target_client_info: packet.client_info, to_target_data }), after);
    if (data.to_tencent_render_request_data) {
      reply({ to_tencent_render_response_data: { to_tencent_render_10_display_message: { success: { append_display_message: 'tencent!' } } } });
      return;
    }
    if (data.to_face_render_request_data) {
      reply({ to_face_render_response_data: { to_face_render_10_display_message: { failed: { error_message: 'face' } } } });
      return;
    }
    const request = data.to_render_request_data;
    const text = request.to_render_10_display_message?.display_message;
    if (text === 'ok') reply({ to_render_response_data: { to_render_10_display_message: { success: { append_display_message: 'ok!' } } } });
    else if (text === 'fail') reply({ to_render_response_data: { to_render_11_on_permission_error: { failed: { error_message: 'x' } } } });
    else if (text === 'none') reply({ to_render_response_data: {} });
    else if (text === 'late') { late += 1; reply({ to_render_response_data: { to_render_10_display_message: { success: {} } } }, 1500); }
    else if (request.to_render_15_on_user_joined_channel) reply({ to_render_response_data: { to_render_15_on_user_joined_channel: { success: {} } } });
  });
  t.after(() => page.ws.close());
  const displayHex = (text) => hex(RenderRequest.encode(RenderRequest.create({ to_render_10_display_message: { display_message: text } })).finish());
  const render = async (text, answer) => (await command(run, { do: 'render', set: 'render', hex: displayHex(text), answer }))[0];

  const ok = await render('ok', 42);
  assert.equal(ok.result, 42);
  assert.equal(ok.received, '52070a050a036f6b21');
  assert.equal(received.at(-1).field, 20);
  assert.equal(Buffer.from(received.at(-1).command).toString('hex'), displayHex('ok').toLowerCase());
  const failed = await render('fail', 7);
  assert.equal(failed.result, 7);
  assert.equal(failed.received, '5a0512030a0178');
  const none = await render('none', 3);
  assert.deepEqual([none.result, none.received], [3, '']);

  // Command 15 with the field 10 that its earlier definition lacks: the page gets user 7 only.
  const joined = await command(run, { do: 'render', set: 'render', hex: '7a0408075063', answer: 5 });
  assert.equal(joined[0].result, 5);
  assert.equal(Buffer.from(received.at(-1).command).toString('hex'), '7a020807');

  const tencent = await command(run, { do: 'render', set: 'tencentRender', answer: 11,
    hex: hex(TencentRequest.encode(TencentRequest.create({ to_tencent_render_10_display_message: { display_message: 't' } })).finish()) });
  assert.equal(tencent[0].result, 11);
  assert.deepEqual(TencentResponse.toObject(TencentResponse.decode(Buffer.from(tencent[0].received, 'hex'))),
    { to_tencent_render_10_display_message: { success: { append_display_message: 'tencent!' } } });
  assert.equal(received.at(-1).field, 75);
  const face = await command(run, { do: 'render', set: 'faceRender', answer: 12,
    hex: hex(FaceRequest.encode(FaceRequest.create({ to_face_render_10_display_message: { display_message: 'f' } })).finish()) });
  assert.equal(face[0].result, 12);
  assert.deepEqual(FaceResponse.toObject(FaceResponse.decode(Buffer.from(face[0].received, 'hex'))),
    { to_face_render_10_display_message: { failed: { error_message: 'face' } } });
  assert.equal(received.at(-1).field, 50);

  // Late answers: -1 after about a second each, side by side, no callback; then each late reply
  // finds no entry and the handler's error names its context identifier.
  const before = received.length;
  const started = Date.now();
  const lateCalls = await command(run, { do: 'render', set: 'render', hex: displayHex('late'), answer: 1, count: 6 });
  assert.ok(Date.now() - started < 4000, `${Date.now() - started} ms`);
  assert.deepEqual(lateCalls.map((c) => [c.result, c.received]), Array(6).fill([-1, null]));
  assert.equal(late, 6);
  const ids = received.slice(before).map((r) => r.context_id);
  assert.equal(new Set(ids).size, 6);
  const logged = await waitLog(root, (text) => ids.every((id) => text.includes(`context-id: ${id}`)) && text);
  assert.match(logged, /vidoz_face_client_launch_to_render_request time out for 1 sec, /);
  assert.doesNotMatch(logged, /send error: /);
});
