// The UI-browser role against a hub-host of type 0: the launch answers stored by 10_1 (between
// the tags, bare, newer fields skipped, a closing tag first refused), the client of type 2 that
// 10_2 starts at the stored port (its upgrade path read by protoc), and a Node ws client of
// type 1 whose commands 10, 11 and 12 come back under their context identifiers.
import assert from 'node:assert/strict';
import test from 'node:test';
import WebSocket from 'ws';
import { hex, loadMessages, protocDecode } from './support/ipc_messages.mjs';
import { startHubHost, startScenario, tempRoot, waitLine, waitLog } from './support/ipc_processes.mjs';

const messages = loadMessages();
const Packet = messages.lookupType('ipc_addon.web_socket.proto_packet_data.ProtoPacketData');
const ClientInfo = messages.lookupType('ipc_addon.web_socket.proto_client_info.ProtoClientInfo');
const Answer = messages.lookupType('ipc_addon.business.service_parameter.ServiceParameterResponse');

// The engine's answer for `port`, with the newer fields 5, 6, 10, 11 and 20 behind it.
function answerHex(port) {
  const older = Answer.encode(Answer.create({
    build_info: { proto_build_time_stamp: 'a', compiled_target_string: 'b', compiled_time_stamp_from_binary: 'c' },
    current_web_socket_listening_port: port, launch_time_micro_sec: 12345 })).finish();
  const newer = Buffer.from([0x2a, 0x01, 0x41, 0x32, 0x02, 0x0a, 0x00, 0x50, 0x07, 0x58, 0x0b, 0xa2, 0x01, 0x00]);
  return hex(Buffer.concat([older, newer]));
}

// A ws client of type 1 on the hub; request(command) sends it to type 2 under a new context
// identifier and resolves with the envelope of the answer that carries that identifier.
async function pageClient(port) {
  const identity = { client_type: 1, client_id: `page-${process.pid}` };
  const ws = new WebSocket(`ws://127.0.0.1:${port}/${hex(ClientInfo.encode(ClientInfo.create(identity)).finish())}`);
  await new Promise((resolve, reject) => { ws.on('open', resolve); ws.on('error', reject); });
  const waiting = new Map();
  ws.on('message', (data) => {
    const packet = Packet.toObject(Packet.decode(data), { defaults: false });
    waiting.get(packet.context_id)?.(packet.to_target_data);
  });
  let count = 0;
  const send = (contextId, command) => ws.send(Packet.encode(Packet.create({
    client_info: identity, remote_info: { remote_type: 1, port_listening_data_info: {} },
    context_id: contextId, target_type_info: 2,
    to_target_data: { to_electron_browser_request_data: command } })).finish());
  return {
    ws,
    request(command) {
      const contextId = `context-${++count}`;
      const answered = new Promise((resolve) => waiting.set(contextId, resolve));
      send(contextId, command);
      return answered;
    },
    // Sends the command again under one identifier until it is answered: packets to a type that
    // has no client online yet are dropped by the hub.
    async requestUntilAnswered(command, ms = 15000) {
      const contextId = `context-${++count}`;
      const answered = new Promise((resolve) => waiting.set(contextId, resolve));
      const deadline = Date.now() + ms;
      for (;;) {
        send(contextId, command);
        const outcome = await Promise.race([answered, new Promise((r) => setTimeout(() => r(null), 200))]);
        if (outcome) return outcome;
        if (Date.now() > deadline) throw new Error('type 2 never answered');
      }
    },
  };
}

test('the UI-browser client answers commands 10, 11 and 12 at the port of the stored answer', async (t) => {
  const hub = await startHubHost(0);
  t.after(() => hub.stop());
  const root = tempRoot('browser');
  const run = startScenario('browser', {
    root,
    answers: [
      answerHex(1),
      `engine: started\n[launch-parameter]${answerHex(hub.port)}[/launch-parameter]\nengine: more`,
      `x[/launch-parameter]y[launch-parameter]${answerHex(2)}`,
    ],
  });
  t.after(() => run.stop());
  assert.deepEqual(await run.result('foreign'), [-1, -1, -1, -1]);
  assert.deepEqual(await run.result('answers'), [0, 0, -1]);
  assert.equal(await run.result('registered'), 0);

  const page = await pageClient(hub.port);
  t.after(() => page.ws.close());
  const version = await page.requestUntilAnswered({ a_get_version_10_request: {} });
  const info = version.to_electron_browser_response_data.a_get_version_10_response
    .success_browser_electron_10_response.proto_build_info;
  assert.deepEqual(Object.keys(info).sort(),
    ['compiled_target_string', 'compiled_time_stamp_from_binary', 'proto_build_time_stamp']);
  assert.ok(Object.values(info).every((v) => typeof v === 'string' && v.length > 0));

  const [debug, opened, failed] = await Promise.all([
    page.request({ a_debug_message_11_request: { debug_message: 'hi' } }),
    page.request({ a_open_browser_window_12_request: { json_string: '{"a":1}', html_suffix_url: '/room' } }),
    page.request({ a_open_browser_window_12_request: { json_string: 'fail', html_suffix_url: '/x' } }),
  ]);
  const debugSuccess = debug.to_electron_browser_response_data.a_debug_message_11_response
    .success_browser_electron_11_response;
  assert.equal(debugSuccess.debug_message, 'from electron client: hi');
  assert.deepEqual(debugSuccess.proto_build_info, info);
  assert.ok(opened.to_electron_browser_response_data.a_open_browser_window_12_response
    .success_browser_electron_12_response);
  const failure = failed.to_electron_browser_response_data.a_open_browser_window_12_response
    .failed_browser_electron_12_response.error_message;
  assert.match(failure, /register open browser window, {2}json parameter: fail, url suffix: \/x, open result: 5$/);
  // The scenario prints each call on its own output, which may reach us after the answers.
  const openedLine = (json) => (l) => l.startsWith('{"opened"') && JSON.parse(l).opened.json === json;
  await Promise.all([waitLine(run.lines, openedLine('{"a":1}')), waitLine(run.lines, openedLine('fail'))]);
  const calls = run.lines.buffer.filter((l) => l.startsWith('{"opened"')).map((l) => JSON.parse(l).opened);
  assert.deepEqual(calls.sort((a, b) => a.json.localeCompare(b.json)),
    [{ json: '{"a":1}', suffix: '/room' }, { json: 'fail', suffix: '/x' }]);

  // The upgrade path of the add-on's client: its identity, type 2 with the device identifier.
  const uri = await waitLog(root, (text) => text.match(new RegExp(`client request uri: ws://127\\.0\\.0\\.1:${hub.port}/([0-9A-F]+)`)));
  const identity = protocDecode('ipc_addon.web_socket.proto_client_info.ProtoClientInfo',
    'proto_ipc_addon/web_socket/proto_client_info.proto', Buffer.from(uri[1], 'hex'));
  assert.match(identity, /client_type: ElectronBrowserExt/);
  assert.match(identity, /client_id: "device-/);
});

test('a bare hexadecimal answer is stored as it is', async (t) => {
  const hub = await startHubHost(0);
  t.after(() => hub.stop());
  const run = startScenario('browser', { root: tempRoot('bare'), answers: [answerHex(hub.port)] });
  t.after(() => run.stop());
  assert.deepEqual(await run.result('answers'), [0]);
  assert.equal(await run.result('registered'), 0);
  const page = await pageClient(hub.port);
  t.after(() => page.ws.close());
  const echo = await page.requestUntilAnswered({ a_debug_message_11_request: { debug_message: 'bare' } });
  assert.equal(echo.to_electron_browser_response_data.a_debug_message_11_response
    .success_browser_electron_11_response.debug_message, 'from electron client: bare');
});
