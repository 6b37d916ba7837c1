// A render round trip to a Node page beside a raw Node ws echo of the same packet bytes: the
// interface process (a node process of its own) calls web_socket_export_20_0 blocking and the
// page, in this process, answers each request at once; then it sends the page's packet to a ws
// echo server in this process and waits for it. Both run alternately, BENCH_COUNT times each.
// Run by hand with IPC_ADDON, IPC_PROTO_ROOT and SHARED_PROTO_ROOT set (see the README).
import WebSocket, { WebSocketServer } from 'ws';
import { hex, loadMessages } from '../support/ipc_messages.mjs';
import { command, listeningSockets, startScenario, tempRoot } from '../support/ipc_processes.mjs';

const count = Number(process.env.BENCH_COUNT ?? 2000);
const messages = loadMessages();
const Packet = messages.lookupType('ipc_addon.web_socket.proto_packet_data.ProtoPacketData');
const ClientInfo = messages.lookupType('ipc_addon.web_socket.proto_client_info.ProtoClientInfo');
const RenderRequest = messages.lookupType('ipc_addon.command.to_render.CommandToRenderRequest');
const request = hex(RenderRequest.encode(RenderRequest.create(
  { to_render_10_display_message: { display_message: 'bench' } })).finish());

const run = startScenario('collector', { root: tempRoot('bench') });
await command(run, { do: 'render', set: 'render', hex: request, answer: 0 });
const port = Number(listeningSockets(run.child.pid)[0].split(':')[1]);

const identity = { client_type: 1, client_id: 'bench-page' };
const page = new WebSocket(`ws://127.0.0.1:${port}/${hex(ClientInfo.encode(ClientInfo.create(identity)).finish())}`);
await new Promise((resolve) => page.on('open', resolve));
let seen = null;
page.on('message', (data) => {
  seen = Buffer.from(data);
  const packet = Packet.decode(data);
  page.send(Packet.encode(Packet.create({
    client_info: identity, remote_info: packet.remote_info, context_id: packet.context_id,
    target_client_info: packet.client_info,
    to_target_data: { to_render_response_data: { to_render_10_display_message: { success: {} } } } })).finish());
});
// One request reaches the page first, so the echo carries the same packet bytes.
await command(run, { do: 'render', set: 'render', hex: request, answer: 0 });
const echo = new WebSocketServer({ host: '127.0.0.1', port: 0 });
await new Promise((resolve) => echo.on('listening', resolve));
echo.on('connection', (ws) => ws.on('message', (data) => ws.send(data)));

const result = await command(run, { do: 'bench', set: 'render', hex: request, count,
  echo: echo.address().port, packet: seen.toString('hex') }, 600000);
console.log(`| render round trip p50 | ws echo p50 | ratio |`);
console.log(`| ${result.render.toFixed(1)} us | ${result.echo.toFixed(1)} us | ${(result.render / result.echo).toFixed(2)}x |`);
page.close();
echo.close();
await run.stop();
process.exit(0);
