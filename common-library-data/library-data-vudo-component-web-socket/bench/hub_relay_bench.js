'use strict';
// Hub relay benchmarks against Node baselines, run side by side by run_hub_bench.sh:
//   round-trip: one client sends a packet to itself and waits for it, through the hub (HUB_PORT)
//     and through a Node `ws` echo server; p50 and p99 of the round trip.
//   fan: 8 senders each stream 200-byte packets to their own receiver, through the hub and
//     through a single-threaded Node `ws` relay that routes by the packet's target; packets per
//     second, with every packet counted and each pair's order checked.

const { spawn } = require('child_process');
const { Peer, encodePacket, identityText, packetMessage } = require('../../../tests/e2e/hub/hub_peer');
const WebSocket = require('ws');

const hubPort = Number(process.env.HUB_PORT);
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];

function listen(server) {
  return new Promise((resolve) => server.on('listening', () => resolve(server.address().port)));
}

async function roundTrips(port, count) {
  const peer = await Peer.open(port, 0, 'bench-rt');
  const bytes = encodePacket({ client: peer.identity, port, code: 2, context: 'x'.repeat(150), dest: { once: peer.identity } });
  const times = [];
  for (let i = 0; i < count + 200; i++) {
    const start = process.hrtime.bigint();
    peer.sendRaw(bytes);
    await peer.next();
    if (i >= 200) times.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  await peer.close();
  times.sort((a, b) => a - b);
  return { p50: percentile(times, 0.5), p99: percentile(times, 0.99) };
}

// The Node relay, run as a process of its own: identity from the upgrade path, target from the
// decoded packet.
function runNodeRelay() {
  const server = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
  const byIdentity = new Map();
  const M = packetMessage();
  server.on('connection', (ws, request) => {
    byIdentity.set(request.url.slice(1), ws);
    ws.on('message', (data) => {
      const t = M.decode(data).target_client_info;
      const to = byIdentity.get(identityText(t.client_type, t.client_id));
      if (to) to.send(data, { binary: true });
    });
  });
  server.on('listening', () => console.log(`relay listening: ${server.address().port}`));
}

function startNodeRelay() {
  const child = spawn(process.execPath, [__filename, 'relay'], { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => child.kill());
  return new Promise((resolve) => {
    child.stdout.on('data', (chunk) => {
      const found = /relay listening: (\d+)/.exec(chunk.toString());
      if (found) resolve({ child, port: Number(found[1]) });
    });
  });
}

async function fan(port, pairs, perPair) {
  const receivers = [];
  const senders = [];
  for (let i = 0; i < pairs; i++) receivers.push(await Peer.open(port, 12, `receiver-${i}`));
  for (let i = 0; i < pairs; i++) senders.push(await Peer.open(port, 0, `sender-${i}`));
  // 200-byte packets whose context ends in a ten-digit sequence number; the hub writes a packet
  // it forwards with the same bytes, so the number sits at the same offset on arrival.
  const templates = senders.map((sender, i) => {
    const bytes = encodePacket({ client: sender.identity, port, code: 2, context: 'c'.repeat(143) + '0'.repeat(10), dest: { once: [12, `receiver-${i}`] } });
    return { bytes, at: bytes.indexOf('0'.repeat(10)) };
  });
  if (templates[0].bytes.length !== 200) throw new Error(`packet of ${templates[0].bytes.length} bytes`);
  const done = receivers.map((receiver, i) => new Promise((resolve, reject) => {
    let expected = 0;
    receiver.ws.removeAllListeners('message');
    receiver.ws.on('message', (data) => {
      const seq = Number(data.toString('latin1', templates[i].at, templates[i].at + 10));
      if (seq !== expected) reject(new Error(`pair ${i}: got ${seq}, expected ${expected}`));
      if (++expected === perPair) resolve();
    });
  }));
  const start = process.hrtime.bigint();
  senders.forEach((sender, i) => {
    const { bytes, at } = templates[i];
    for (let n = 0; n < perPair; n++) {
      const packet = Buffer.from(bytes);
      packet.write(String(n).padStart(10, '0'), at, 'latin1');
      sender.ws.send(packet, { binary: true });
    }
  });
  await Promise.all(done);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  for (const peer of [...receivers, ...senders]) peer.terminate();
  return (pairs * perPair) / seconds;
}

async function main() {
  const mode = process.argv[2];
  if (mode === 'relay') return runNodeRelay();
  if (mode === 'round-trip') {
    const echo = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
    echo.on('connection', (ws) => ws.on('message', (data) => ws.send(data, { binary: true })));
    const echoPort = await listen(echo);
    const count = Number(process.env.BENCH_COUNT || 5000);
    const viaEcho = await roundTrips(echoPort, count);
    const viaHub = await roundTrips(hubPort, count);
    echo.close();
    console.log(`round trip, ${count} packets: node ws echo p50 ${viaEcho.p50.toFixed(1)} us p99 ${viaEcho.p99.toFixed(1)} us; ` +
      `hub p50 ${viaHub.p50.toFixed(1)} us p99 ${viaHub.p99.toFixed(1)} us; hub/echo p50 ${(viaHub.p50 / viaEcho.p50).toFixed(2)}`);
  } else {
    const perPair = Number(process.env.BENCH_COUNT || 20000);
    const relay = await startNodeRelay();
    const viaRelay = await fan(relay.port, 8, perPair);
    relay.child.kill();
    const viaHub = await fan(hubPort, 8, perPair);
    console.log(`8 -> 8, ${perPair} packets per pair: node ws relay ${viaRelay.toFixed(0)} packets/s; ` +
      `hub ${viaHub.toFixed(0)} packets/s; hub/relay ${(viaHub / viaRelay).toFixed(2)}`);
  }
  process.exit(0);
}

main().catch((error) => { console.error(error.stack); process.exit(1); });
