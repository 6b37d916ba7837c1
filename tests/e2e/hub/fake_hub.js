'use strict';
// A fake hub for one hub-client-probe: a Node `ws` server (of the hub client in HUB_CLIENT) that
// starts the probe (PROBE, its files under PROBE_ROOT) at its own port and checks what a hub
// client does: the identity of its upgrade path, its backlog first and in order, launch_packet's
// code and destination, delivery past a failing handler, one connection although `connected` was
// called twice, pongs to pings, and a reconnection about a second after the link is dropped,
// after a text frame and after a packet for a client type; then a probe without handlers, which
// drops what it receives without a record and keeps its connection. Exits 0 when every check
// holds.

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const { WebSocket, encodePacket, decodePacket, CompactReader } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));

const root = process.env.PROBE_ROOT;
const connections = [];
let wake = null;

function nextConnection(ms = 10000) {
  if (connections.length) return Promise.resolve(connections.shift());
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no connection from the probe')), ms);
    wake = () => { clearTimeout(timer); wake = null; resolve(connections.shift()); };
  });
}

function nextMessage(link, ms = 10000) {
  if (link.messages.length) return Promise.resolve(link.messages.shift());
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no message from the probe')), ms);
    link.wake = () => { clearTimeout(timer); link.wake = null; resolve(link.messages.shift()); };
  });
}

function findFile(dir, name) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    } else if (entry.name === name) return full;
  }
  return null;
}

function probeLogs() {
  const texts = [];
  const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).forEach((e) => {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) walk(full);
    else if (e.name.includes('.log.')) texts.push(fs.readFileSync(full, 'utf8'));
  });
  walk(root);
  return texts.join('\n');
}

async function main() {
  const server = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  const port = server.address().port;
  server.on('connection', (ws, request) => {
    const link = { ws, url: request.url, at: Date.now(), messages: [], wake: null };
    ws.on('message', (data, binary) => { link.messages.push({ data, binary }); if (link.wake) link.wake(); });
    connections.push(link);
    if (wake) wake();
  });
  const startProbe = (args, suffix) => {
    const child = spawn(process.env.PROBE, ['--probe-client-type=1', `--probe-port=${port}`, ...args,
      `--rooting-directory=${root}`, `--log-directory-suffix=${suffix}`, '--console-log=0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
    process.on('exit', () => child.kill('SIGKILL'));
    return child;
  };
  const probe = startProbe(['--probe-send=3', '--probe-launch=1', '--probe-failing-handler=1', '--probe-connect-twice=1'], 'hub');
  let printed = '';
  probe.stdout.on('data', (chunk) => { printed += chunk.toString(); });

  // The identity in the upgrade path, read by protoc.
  const first = await nextConnection();
  const decoded = execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
    '--decode=web_socket.proto_client_info.ProtoClientInfo', 'proto_google_orrin/web_socket/proto_client_info.proto'],
  { input: Buffer.from(first.url.slice(1), 'hex') }).toString();
  const record = JSON.parse(fs.readFileSync(findFile(root, 'WebSocketConfig-10.29.json.txt'), 'utf8'));
  const clientId = `${record.m_device_info.m_device_id}-${probe.pid}`;
  assert.match(decoded, /client_type: WebClientVideoRenderWebpage/);
  assert.ok(decoded.includes(`client_id: "${clientId}"`), decoded);

  // The backlog, in order, then launch_packet's compact query to this hub.
  for (let i = 1; i <= 3; i++) {
    const m = await nextMessage(first);
    assert.equal(m.binary, true);
    const packet = decodePacket(m.data, 2);
    assert.equal(packet.context, `probe-${i}`);
    assert.deepEqual(packet.client, [1, clientId]);
  }
  // The compact form: sender, sender's hub, context, envelope, then code and destination, which
  // close the packet in a fixed 23 bytes when the destination is a fixed-port hub address.
  const launched = (await nextMessage(first)).data;
  const head = new CompactReader(launched);
  assert.deepEqual([head.i32(), head.str()], [1, clientId]);
  assert.deepEqual(head.remote(), { remote_type: 1, port });
  assert.equal(head.str(), 'launch-1');
  const tail = new CompactReader(launched.subarray(launched.length - 23));
  assert.equal(tail.u8(), 1);
  assert.equal(tail.i32(), 4, 'launch_packet writes code 4');
  assert.equal(tail.u8(), 1);
  assert.equal(tail.i32(), 2, 'ToServerQuery travels as the TargetRemoteInfo destination');
  assert.deepEqual(tail.remote(), { remote_type: 1, port });

  // Delivered packets reach the printing handler although the handler before it fails on each,
  // and the connection stays up.
  for (const context of ['from-fake-1', 'from-fake-2']) {
    first.ws.send(encodePacket({ client: [0, 'fake'], port, code: 2, context, dest: { once: [1, clientId] } }));
    const deadline = Date.now() + 10000;
    while (!printed.includes(`probe received: ${context}`) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    assert.ok(printed.includes(`probe received: ${context}`), printed);
  }
  assert.equal(connections.length, 0, 'one connection: neither the failing handler nor the second connected made another');
  assert.equal(first.ws.readyState, WebSocket.OPEN);
  // The client answers a ping with a pong of the same payload.
  const pong = new Promise((resolve) => first.ws.once('pong', (data) => resolve(data.toString())));
  first.ws.ping('fake-ping');
  assert.equal(await pong, 'fake-ping');
  assert.ok(probeLogs().includes('probe handler fails on from-fake-1'));

  // Each way of breaking the link is followed by a new connection about a second later.
  const breakers = [
    (link) => link.ws.terminate(),
    (link) => link.ws.send('text', { binary: false }),
    (link) => link.ws.send(encodePacket({ client: [0, 'fake'], port, code: 2, context: 'to-type', dest: { type: 1 } })),
  ];
  let link = first;
  for (const breakLink of breakers) {
    const broken = Date.now();
    breakLink(link);
    link = await nextConnection();
    assert.ok(link.at - broken >= 900, `reconnected after ${link.at - broken} ms`);
  }
  assert.ok(probeLogs().includes('only support ToClientOnce type, not: '));
  probe.kill('SIGKILL');
  link.ws.terminate();

  // Without handlers the packets go nowhere, with no record, and the connection stays; the
  // packet for a client type that follows them ends it, so they were read before it.
  const silent = startProbe(['--probe-no-handler=1'], 'silent');
  const quiet = await nextConnection();
  for (const context of ['silent-1', 'silent-2']) {
    quiet.ws.send(encodePacket({ client: [0, 'fake'], port, code: 2, context, dest: { once: [1, `${record.m_device_info.m_device_id}-${silent.pid}`] } }));
  }
  const closed = new Promise((resolve) => quiet.ws.once('close', resolve));
  quiet.ws.send(encodePacket({ client: [0, 'fake'], port, code: 2, context: 'silent-end', dest: { type: 1 } }));
  await closed;
  const logs = probeLogs();
  assert.ok(!logs.includes('silent-1') && !logs.includes('silent-2'), 'a dropped packet left a record');
  silent.kill('SIGKILL');
  server.close();
}

const timer = setTimeout(() => { console.error('fake hub: timed out'); process.exit(1); }, 40000);
main().then(() => { clearTimeout(timer); console.log('fake hub: ok'); process.exit(0); },
  (error) => { console.error(`fake hub: ${error.stack}`); process.exit(1); });
