'use strict';
// Hub relay benchmarks against Node baselines, run side by side by run_hub_bench.sh:
//   round-trip: one client sends a packet to itself and waits for it, through the hub (HUB_PORT)
//     and through a Node `ws` echo server in a process of its own; p50 and p99 of the round trip.
//   fan: 8 senders each stream 200-byte packets to their own receiver, through the hub and
//     through a single-threaded Node `ws` relay (its own process) that routes by the packet's
//     target; each pair runs in a process of its own; packets per second, with every packet
//     counted and each pair's order checked.

const { spawn } = require('child_process');
const { Peer, WebSocket, emptyEngineRequest, encodePacket, identityText, packetMessage } =
  require('../../../packages/hub-client/hub_peer');

const hubPort = Number(process.env.HUB_PORT);
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];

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

// The Node echo server, a process of its own like the hub.
function runNodeEcho() {
  const echo = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
  echo.on('connection', (ws) => ws.on('message', (data) => ws.send(data, { binary: true })));
  echo.on('listening', () => console.log(`relay listening: ${echo.address().port}`));
}

function startNodeServer(mode) {
  const child = spawn(process.execPath, [__filename, mode], { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => child.kill());
  return new Promise((resolve) => {
    child.stdout.on('data', (chunk) => {
      const found = /relay listening: (\d+)/.exec(chunk.toString());
      if (found) resolve({ child, port: Number(found[1]) });
    });
  });
}

// One pair in a process of its own, so that no client process bounds the figure: it connects,
// says "ready", streams on "go" from its parent and says "done" once its receiver has every
// packet in order.
async function runPair(port, i, perPair) {
  const receiver = await Peer.open(port, 12, `receiver-${i}`);
  const sender = await Peer.open(port, 0, `sender-${i}`);
  // 200-byte packets whose context ends in a ten-digit sequence number, with the envelope a hub
  // client writes; the hub forwards such a packet with the bytes it arrived with, so the number
  // sits at the same offset on arrival.
  const bytes = encodePacket({ client: sender.identity, port, code: 2, context: 'c'.repeat(138) + '0'.repeat(10), dest: { once: [12, `receiver-${i}`] }, envelope: emptyEngineRequest });
  const at = bytes.indexOf('0'.repeat(10));
  if (bytes.length !== 200) throw new Error(`packet of ${bytes.length} bytes`);
  const done = new Promise((resolve, reject) => {
    let expected = 0;
    receiver.ws.removeAllListeners('message');
    receiver.ws.on('message', (data) => {
      const seq = Number(data.toString('latin1', at, at + 10));
      if (seq !== expected) reject(new Error(`pair ${i}: got ${seq}, expected ${expected}`));
      if (++expected === perPair) resolve();
    });
  });
  process.stdin.once('data', () => {
    for (let n = 0; n < perPair; n++) {
      const packet = Buffer.from(bytes);
      packet.write(String(n).padStart(10, '0'), at, 'latin1');
      sender.ws.send(packet, { binary: true });
    }
  });
  console.log('ready');
  await done;
  console.log('done');
  receiver.terminate();
  sender.terminate();
}

function lineOf(child, text) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const onData = (chunk) => {
      seen += chunk.toString();
      if (seen.includes(text)) { child.stdout.off('data', onData); resolve(); }
    };
    child.stdout.on('data', onData);
    child.once('exit', (status) => { if (status) reject(new Error(`pair process exited with ${status}`)); });
  });
}

// Packets per second over all pairs, from "go" until the last receiver has all of its packets.
async function fan(port, pairs, perPair) {
  const children = [];
  for (let i = 0; i < pairs; i++) {
    const child = spawn(process.execPath, [__filename, 'pair', String(port), String(i), String(perPair)],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    children.push({ child, ready: lineOf(child, 'ready') });
  }
  process.on('exit', () => children.forEach(({ child }) => child.kill()));
  await Promise.all(children.map((c) => c.ready));
  const done = children.map((c) => lineOf(c.child, 'done'));
  const start = process.hrtime.bigint();
  for (const { child } of children) child.stdin.write('go\n');
  await Promise.all(done);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  return (pairs * perPair) / seconds;
}

async function main() {
  const mode = process.argv[2];
  if (mode === 'relay') return runNodeRelay();
  if (mode === 'echo') return runNodeEcho();
  if (mode === 'pair') {
    await runPair(Number(process.argv[3]), Number(process.argv[4]), Number(process.argv[5]));
    process.exit(0);
  }
  if (mode === 'round-trip') {
    const echo = await startNodeServer('echo');
    const count = Number(process.env.BENCH_COUNT || 5000);
    const viaEcho = await roundTrips(echo.port, count);
    echo.child.kill();
    const viaHub = await roundTrips(hubPort, count);
    console.log(`round trip, ${count} packets: node ws echo p50 ${viaEcho.p50.toFixed(1)} us p99 ${viaEcho.p99.toFixed(1)} us; ` +
      `hub p50 ${viaHub.p50.toFixed(1)} us p99 ${viaHub.p99.toFixed(1)} us; hub/echo p50 ${(viaHub.p50 / viaEcho.p50).toFixed(2)}`);
  } else {
    const perPair = Number(process.env.BENCH_COUNT || 20000);
    const relay = await startNodeServer('relay');
    const viaRelay = await fan(relay.port, 8, perPair);
    relay.child.kill();
    const viaHub = await fan(hubPort, 8, perPair);
    console.log(`8 -> 8, ${perPair} packets per pair: node ws relay ${viaRelay.toFixed(0)} packets/s; ` +
      `hub ${viaHub.toFixed(0)} packets/s; hub/relay ${(viaHub / viaRelay).toFixed(2)}`);
  }
  process.exit(0);
}

main().catch((error) => { console.error(error.stack); process.exit(1); });
