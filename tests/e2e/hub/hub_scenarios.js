'use strict';
// The end-to-end cases against a running hub-host: `node hub_scenarios.js <case>` with HUB_PORT
// (and HUB_CLIENT, PROTO_ROOT, PROTOC, HUB_OUT, HUB_PID). Exits 0 when every check of the case
// holds.

const assert = require('assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const path = require('path');
const { execFileSync } = require('child_process');
const { Peer, decodePacket, emptyEngineRequest, encodePacket, identityText } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));

const port = Number(process.env.HUB_PORT);
const open = (type, id, options) => Peer.open(port, type, id, options);
const hubResidentBytes = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${process.env.HUB_PID}/status`, 'utf8'))[1]) * 1024;
const sortedIdentities = (list) => [...list].sort((a, b) => a[0] - b[0] || (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0));

async function expectPacket(peer, code, context, ms) {
  const packet = await peer.nextPacket(code, ms);
  assert.equal(packet.context, context);
  assert.equal(packet.code, code);
  return packet;
}

const cases = {
  async exchange() {
    const a = await open(0, 'a');
    const b = await open(0, 'b');
    const r = await open(1, 'r');
    const d = await open(12, 'd');
    for (const code of [2, 3, 4]) {
      // To an identity that connects later: what was queued first is written first.
      a.send({ code, context: `once-${code}-1`, dest: { once: [12, `late-${code}`] } });
      await expectPacket(a, code, await roundTrip(a, code));
      const late = await open(12, `late-${code}`);
      a.send({ code, context: `once-${code}-2`, dest: { once: [12, `late-${code}`] } });
      const first = await expectPacket(late, code, `once-${code}-1`);
      assert.deepEqual(first.client, [0, 'a']);
      await expectPacket(late, code, `once-${code}-2`);
      if (code === 2) {
        a.send({ code, context: 'for-protoc', dest: { once: [1, 'r'] } });
        const raw = (await r.next()).data;
        const file = path.join(process.env.HUB_OUT, 'code2.bin');
        fs.writeFileSync(file, raw);
        const decoded = execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
          '--decode=web_socket.proto_packet_data.ProtoPacketData', 'proto_google_orrin/web_socket/proto_packet_data.proto'],
        { input: raw }).toString();
        assert.match(decoded, /context_id: "for-protoc"/);
        assert.match(decoded, /code_enum_type_data: Proto/);
        assert.match(decoded, /target_client_info \{\s*client_type: WebClientVideoRenderWebpage\s*client_id: "r"/);
      }
      // To every online device of type 0, the sender included.
      a.send({ code, context: `type-${code}`, dest: { type: 0 } });
      for (const peer of [a, b]) {
        const got = await expectPacket(peer, code, `type-${code}`);
        assert.deepEqual(got.client, [0, 'a']);
      }
      // The online query, answered to the sender under its context and code.
      d.send({ code, context: `query-${code}`, dest: { remote: port } });
      const answer = await expectPacket(d, code, `query-${code}`);
      const expected = [[0, 'a'], [0, 'b'], [1, 'r'], [12, 'd']];
      expected.push([12, `late-${code}`]);
      assert.deepEqual(answer.online, sortedIdentities(expected));
      await late.close();
    }
    for (const peer of [a, b, r, d]) await peer.close();
  },

  async reconnect() {
    const a = await open(0, 'a');
    const q = await open(12, 'q');
    await q.close();
    for (let i = 1; i <= 3; i++) a.send({ code: 2, context: `queued-${i}`, dest: { once: [12, 'q'] } });
    await expectPacket(a, 2, await roundTrip(a, 2));
    const again = await open(12, 'q');
    for (let i = 1; i <= 3; i++) await expectPacket(again, 2, `queued-${i}`);
    // Two connections of one identity: closing one keeps the identity online.
    const dup1 = await open(11, 'dup');
    const dup2 = await open(11, 'dup');
    await dup1.close();
    // A client's open event can come before the hub has taken its identity: ask again, within a
    // deadline, until the hub has.
    const deadline = Date.now() + 5000;
    let answer;
    for (let tries = 0; ; tries++) {
      a.send({ code: 2, context: `who-${tries}`, dest: { remote: port } });
      answer = await expectPacket(a, 2, `who-${tries}`);
      if (answer.online.some(([t, id]) => t === 11 && id === 'dup') || Date.now() > deadline) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(answer.online.some(([t, id]) => t === 11 && id === 'dup'), JSON.stringify(answer.online));
    // Until the hub has seen dup1 end, dup1's connection may still take a packet of the identity
    // and write it to a socket its client has closed: send again, within a deadline.
    for (let tries = 0; ; tries++) {
      a.send({ code: 2, context: `to-dup-${tries}`, dest: { once: [11, 'dup'] } });
      const got = await dup2.nextPacket(2, 500).catch((error) => {
        if (Date.now() > deadline + 5000) throw error;
        return null;
      });
      if (!got) continue;
      assert.ok(got.context.startsWith('to-dup-'), got.context);
      break;
    }
    for (const peer of [a, again, dup2]) await peer.close();
  },

  // One identity reconnects, a new connection first and then the old one closed, while a burst
  // of packets to it is under way: every packet arrives once and in order, the old connection's
  // first and the new one's after them. What each connection got is read from its peer's queue,
  // which holds every message from the socket's first byte: the hub writes the packets waiting
  // for the identity as soon as it has taken the new connection, `ws` emits those that came in
  // with the upgrade answer before the code behind `await open` runs, and a listener added there
  // would miss them.
  async reconnectBurst() {
    const total = 3000;
    const contextOf = (message) => decodePacket(message.data, 2).context;
    const a = await open(0, 'a');
    const old = await open(11, 'again');
    const sent = [];
    let fresh = null;
    let closing = null;
    for (let i = 0; i < total; i++) {
      const context = `burst-${i}`;
      a.send({ code: 2, context, dest: { once: [11, 'again'] } });
      sent.push(context);
      if (i === total / 3) {
        fresh = await open(11, 'again');
        closing = old.close();
      }
      if (i % 25 === 24) await new Promise(setImmediate);
    }
    await closing;
    const arrivals = { old: old.messages.map(contextOf), new: [] };
    // The last packet comes after every earlier one: once it is in, nothing else is on its way.
    a.send({ code: 2, context: 'burst-end', dest: { once: [11, 'again'] } });
    sent.push('burst-end');
    const deadline = Date.now() + 20000;
    while (arrivals.new.at(-1) !== 'burst-end') {
      const message = await fresh.next(Math.max(deadline - Date.now(), 0)).catch(() => null);
      if (!message) break;
      arrivals.new.push(contextOf(message));
    }
    const both = [...arrivals.old, ...arrivals.new];
    assert.equal(both.length, sent.length, `${arrivals.old.length} + ${arrivals.new.length} of ${sent.length} arrived`);
    assert.deepEqual(both, sent);
    assert.ok(arrivals.old.length > 0 && arrivals.new.length > 0, `${arrivals.old.length} + ${arrivals.new.length}`);
    for (const peer of [a, fresh]) await peer.close();
  },

  async errors() {
    const bystander = await open(0, 'bystander');
    const bad = {
      undecodable: (s) => s.sendRaw(Buffer.from([0xff, 0xff, 0x01])),
      text: (s) => s.sendRaw(JSON.stringify({ context_id: 'x' }), false),
      spoofed: (s) => s.ws.send(encodePacket({ client: [0, 'bystander'], port, code: 2, context: 'spoof', dest: { once: [0, 'bystander'] } })),
      type3: (s) => s.send({ code: 2, context: 't3', dest: { type: 3 } }),
      foreignRemote: (s) => s.send({ code: 2, context: 'fr', dest: { remote: port + 1 } }),
    };
    for (const [name, send] of Object.entries(bad)) {
      const sender = await open(0, `sender-${name}`);
      send(sender);
      await sender.waitClosed();
      assert.equal(bystander.closed, false, name);
    }
    bystander.send({ code: 2, context: 'still-served', dest: { once: [0, 'bystander'] } });
    await expectPacket(bystander, 2, 'still-served');
    assert.equal(bystander.messages.length, 0, 'the spoofed packet was not delivered');
    await bystander.close();
  },

  async origin() {
    const outcomes = [
      ['https://example.com', 403], ['http://evil.test:8080', 403], ['null', 403],
      ['http://localhost:5173', 'open'], ['http://127.0.0.1', 'open'], ['app://renderer', 'open'],
      [undefined, 'open'],
    ];
    for (const [origin, expected] of outcomes) {
      try {
        const peer = await open(0, `origin-${origin}`, origin ? { origin } : {});
        assert.equal(expected, 'open', `${origin} was let in`);
        await peer.close();
      } catch (error) {
        assert.equal(error.statusCode, expected, `${origin}: ${error.message}`);
      }
    }
  },

  async handshakeLimit() {
    const socket = net.connect(port, '127.0.0.1');
    const start = Date.now();
    await new Promise((resolve, reject) => {
      socket.once('close', resolve);
      socket.once('error', resolve);
      setTimeout(() => reject(new Error('the silent connection was kept')), 8000);
    });
    assert.ok(Date.now() - start >= 900, 'closed before the time limit');
  },

  // A client that stops reading: once a message to it cannot be written within the drain limit,
  // the hub ends its connection and takes it offline; the others are still served.
  drain() { return drainClients(1); },

  // Four clients that stop reading at once: their connections end together, each in the middle
  // of a write, while the hub goes on serving.
  drainMany() { return drainClients(4); },

  // A backlog that goes out in batched writes: packets of every frame-length form, on both sides
  // of the packing bound and more than one batch holds arrive whole and in order, and a ping
  // sent while they stream in gets its pong.
  async burst() {
    const a = await open(0, 'a');
    const lengths = [0, 100, 115, 125, 126, 140, 4000, 4090, 4100, 65500, 65536, 70000, 300000];
    const contexts = [];
    for (let i = 0; i < 600; i++) contexts.push(`${i}-${'x'.repeat(lengths[i % lengths.length])}`);
    for (const context of contexts) a.send({ code: 2, context, dest: { once: [12, 'sink'] } });
    // The hub reads about 23 MB before the round trip's answer, which a sanitizer build on a
    // loaded machine takes seconds to do: these reads wait up to the scenario's own limit.
    await expectPacket(a, 2, await roundTrip(a, 2), 25000);
    const sink = await open(12, 'sink');
    const pong = new Promise((resolve) => sink.ws.once('pong', (data) => resolve(data.toString())));
    sink.ws.ping('amid-burst');
    for (const context of contexts) await expectPacket(sink, 2, context, 25000);
    assert.equal(await pong, 'amid-burst');
    await a.close();
    await sink.close();
  },

  // A packet forwarded to one device reaches it with the bytes it was sent with when writing it
  // again gives those bytes; otherwise as the hub writes it: without a field the schema lacks,
  // with its effective code and its envelope's defaults filled in.
  async asArrived() {
    const a = await open(0, 'a');
    const b = await open(1, 'b');
    const packet = (code, envelope) => encodePacket({ client: a.identity, port: a.port, code, context: 'as-arrived', dest: { once: [1, 'b'] }, envelope });
    const written = packet(2, emptyEngineRequest);
    const cases = [
      ['as the hub writes it', written],
      ['with a field the schema lacks', Buffer.concat([written, Buffer.from([0x78, 0x01])])],
      ['without a code', packet(undefined, emptyEngineRequest)],
      ['with an envelope without an alternative', packet(2, undefined)],
    ];
    for (const [name, sent] of cases) {
      a.sendRaw(sent);
      const got = Buffer.from((await b.next()).data);
      assert.ok(got.equals(written), `${name}: ${got.toString('hex')} != ${written.toString('hex')}`);
    }
    a.send({ code: 3, context: 'as-arrived-json', dest: { once: [1, 'b'] } });
    await expectPacket(b, 3, 'as-arrived-json');
    await a.close();
    await b.close();
  },

  // A message of 64 MiB goes through; one byte more ends only its sender's connection.
  async messageBound() {
    const limit = 64 * 1024 * 1024;
    const bystander = await open(0, 'bystander');
    const a = await open(0, 'a');
    const packet = (length) => encodePacket({ client: a.identity, port, code: 2, context: 'm'.repeat(length), dest: { once: [0, 'a'] }, envelope: emptyEngineRequest });
    const length = limit - 200;
    const largest = packet(length + limit - packet(length).length);
    assert.equal(largest.length, limit);
    a.sendRaw(largest);
    const back = Buffer.from((await a.next(60000)).data);
    assert.ok(back.equals(largest), `${back.length} bytes back`);
    a.sendRaw(Buffer.concat([largest, Buffer.from([0x78, 0x01])]).subarray(0, limit + 1));
    await a.waitClosed(60000);
    assert.equal(bystander.closed, false);
    bystander.send({ code: 2, context: 'still-served', dest: { once: [0, 'bystander'] } });
    await expectPacket(bystander, 2, 'still-served');
    await bystander.close();
  },

  // Twenty connections each send only the header of a frame that announces 64 MiB: the hub
  // does not set that room aside before the bytes come (it would hold 1.3 GB), and still serves
  // the others.
  async announcedOnly() {
    const bystander = await open(0, 'bystander');
    const before = hubResidentBytes();
    const silent = [];
    for (let i = 0; i < 20; i++) {
      const raw = await RawClient.open(0, `announced-${i}`);
      const header = Buffer.alloc(14);
      header[0] = 0x82;
      header[1] = 0x80 | 127;
      header.writeBigUInt64BE(BigInt(64 * 1024 * 1024), 2);
      crypto.randomBytes(4).copy(header, 10);
      raw.write(header);
      silent.push(raw);
    }
    let grown = 0;
    for (const until = Date.now() + 1000; Date.now() < until; await new Promise((r) => setTimeout(r, 50)))
      grown = Math.max(grown, hubResidentBytes() - before);
    assert.ok(grown < 256 * 1024 * 1024, `the hub grew by ${grown} bytes for twenty headers`);
    await expectPacket(bystander, 2, await roundTrip(bystander, 2));
    for (const raw of silent) raw.socket.destroy();
    await bystander.close();
  },

  // A client that sends frames behind its upgrade request without waiting for the answer: the two
  // whole ones came in with the request and are routed, and a third cut after its first bytes
  // goes on after the answer.
  async earlyFrames() {
    const sink = await open(12, 'early-sink');
    const packet = (context) => maskedFrame(2, encodePacket({ client: [0, 'early'], port, code: 2, context, dest: { once: [12, 'early-sink'] } }));
    const third = packet('early-3');
    const raw = await RawClient.open(0, 'early', Buffer.concat([packet('early-1'), packet('early-2'), third.subarray(0, 6)]));
    raw.write(third.subarray(6));
    for (const context of ['early-1', 'early-2', 'early-3']) await expectPacket(sink, 2, context);
    raw.socket.destroy();
    await sink.close();
  },

  // Frames as a client may lay them into TCP segments: several in one segment, with a ping and a
  // fragmented message (a ping amid its fragments) among them, lengths in all three forms; a frame
  // split inside its header and inside its payload; a frame whose end shares a segment with the
  // next one's start. Every packet arrives, in order, each ping gets its pong, and a close frame
  // gets the hub's close frame. A text frame right behind a packet in one segment ends the
  // connection after the packet has been routed.
  async frames() {
    const sink = await open(12, 'frames-sink');
    const raw = await RawClient.open(0, 'frames-raw');
    const contexts = [];
    const packet = (context) => {
      contexts.push(context);
      return encodePacket({ client: raw.identity, port, code: 2, context, dest: { once: [12, 'frames-sink'] } });
    };
    const first = [
      maskedFrame(2, packet('one')),
      maskedFrame(2, packet(`two-${'y'.repeat(300)}`)),
      maskedFrame(9, Buffer.from('amid')),
      maskedFrame(2, packet(`three-${'z'.repeat(70000)}`)),
    ];
    const fragmented = packet(`fragmented-${'f'.repeat(400)}`);
    raw.write(Buffer.concat([
      ...first,
      maskedFrame(2, fragmented.subarray(0, 100), false),
      maskedFrame(9, Buffer.from('amid-fragments')),
      maskedFrame(0, fragmented.subarray(100, 250), false),
      maskedFrame(0, fragmented.subarray(250)),
      maskedFrame(2, packet('four')),
    ]));
    const split = maskedFrame(2, packet(`split-${'w'.repeat(200)}`));
    for (const [from, to] of [[0, 1], [1, 3], [3, 50], [50, split.length]]) {
      raw.write(split.subarray(from, to));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const pair = Buffer.concat([maskedFrame(2, packet('five')), maskedFrame(2, packet('six'))]);
    const cut = pair.length / 2 + 3;
    raw.write(pair.subarray(0, cut));
    await new Promise((resolve) => setTimeout(resolve, 20));
    raw.write(pair.subarray(cut));
    for (const context of contexts) await expectPacket(sink, 2, context);
    for (const payload of ['amid', 'amid-fragments']) {
      const pong = await raw.nextFrame();
      assert.equal(pong.opcode, 0xa);
      assert.equal(pong.payload.toString(), payload);
    }
    raw.write(maskedFrame(8, Buffer.from([0x03, 0xe8])));
    const closing = await raw.nextFrame();
    assert.equal(closing.opcode, 8);
    assert.equal(closing.payload.readUInt16BE(0), 1000);
    raw.socket.end();
    await raw.ended;

    const texting = await RawClient.open(0, 'frames-text');
    const last = encodePacket({ client: texting.identity, port, code: 2, context: 'before-text', dest: { once: [12, 'frames-sink'] } });
    texting.write(Buffer.concat([maskedFrame(2, last), maskedFrame(1, Buffer.from('text'))]));
    await expectPacket(sink, 2, 'before-text');
    await texting.ended;
    await sink.close();
  },

  // A ping gets its pong with the same payload from the hub, and the connection goes on.
  async ping() {
    const a = await open(0, 'pinger');
    for (const payload of ['hub-ping-1', '']) {
      const pong = new Promise((resolve) => a.ws.once('pong', (data) => resolve(data.toString())));
      a.ws.ping(payload);
      assert.equal(await pong, payload);
    }
    await expectPacket(a, 2, await roundTrip(a, 2));
    await a.close();
  },

  // One client is served at the port.
  async served() {
    const a = await open(11, 'served');
    await expectPacket(a, 2, await roundTrip(a, 2));
    await a.close();
  },

  async flood() {
    const rss = hubResidentBytes;
    const a = await open(0, 'a');
    const b = await open(0, 'b');
    const before = rss();
    const bound = Number(process.env.HUB_QUEUE_BYTES);
    const payload = 'x'.repeat(64 * 1024);
    const count = Math.ceil((4 * bound) / payload.length);
    for (let i = 0; i < count; i++) a.send({ code: 2, context: payload, dest: { once: [12, 'never'] } });
    await expectPacket(a, 2, await roundTrip(a, 2, 20000));
    const grown = rss() - before;
    if (process.env.HUB_MEASURE_MEMORY !== '0')
      assert.ok(grown < 3 * bound, `the hub grew by ${grown} bytes for a bound of ${bound}`);
    a.send({ code: 2, context: 'after-flood', dest: { once: [0, 'b'] } });
    await expectPacket(b, 2, 'after-flood');
    await a.close();
    await b.close();
  },
};

// Each slow client has a sender of its own, so that the hub reads the floods side by side; a
// checker that sends no flood asks for the online list and is served to the end.
async function drainClients(count) {
  const checker = await open(0, 'checker');
  const senders = [];
  const slow = [];
  for (let i = 0; i < count; i++) {
    senders.push(await open(0, `sender-${i}`));
    slow.push(await open(12, `slow-${i}`));
  }
  for (const client of slow) client.ws._socket.pause();
  // Far more than the loopback socket buffers of both ends hold.
  const payload = 'x'.repeat(256 * 1024);
  for (let i = 0; i < 96; i++)
    senders.forEach((sender, n) => sender.send({ code: 2, context: payload, dest: { once: [12, `slow-${n}`] } }));
  const deadline = Date.now() + 15000;
  const anySlow = (online) => online.some(([t, id]) => t === 12 && id.startsWith('slow-'));
  let online;
  for (let tries = 0; ; tries++) {
    checker.send({ code: 2, context: `who-${tries}`, dest: { remote: port } });
    online = (await expectPacket(checker, 2, `who-${tries}`)).online;
    if (!anySlow(online) || Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(!anySlow(online), JSON.stringify(online));
  for (const client of slow) client.ws._socket.resume();
  for (const client of slow) await client.waitClosed(10000);
  await expectPacket(checker, 2, await roundTrip(checker, 2));
  for (const sender of senders) sender.terminate();
  await checker.close();
}

// One client frame, masked, in the shortest length form.
function maskedFrame(opcode, payload, fin = true) {
  const length = payload.length;
  const head = length < 126 ? Buffer.from([0, 0x80 | length])
    : length < 65536 ? Buffer.from([0, 0x80 | 126, length >> 8, length & 0xff])
      : Buffer.concat([Buffer.from([0, 0x80 | 127]), (() => { const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(length)); return b; })()]);
  head[0] = (fin ? 0x80 : 0) | opcode;
  const key = crypto.randomBytes(4);
  const masked = Buffer.from(payload);
  for (let i = 0; i < masked.length; i++) masked[i] ^= key[i & 3];
  return Buffer.concat([head, key, masked]);
}

// A client that writes its frames by hand over a plain TCP socket, so that the case decides how
// they fall into segments; it reads the hub's (unmasked) frames.
class RawClient {
  // `early`: bytes sent in the same write as the upgrade request, before its answer.
  static async open(type, id, early = Buffer.alloc(0)) {
    const client = new RawClient(type, id, early);
    await client.upgraded;
    return client;
  }

  constructor(type, id, early) {
    this.identity = [type, id];
    this.input = Buffer.alloc(0);
    this.frames = [];
    this.waiters = [];
    this.socket = net.connect(port, '127.0.0.1');
    this.socket.setNoDelay(true);
    this.ended = new Promise((resolve) => this.socket.once('close', resolve));
    this.socket.on('error', () => {});
    this.upgraded = new Promise((resolve, reject) => {
      let head = Buffer.alloc(0);
      const onHead = (chunk) => {
        head = Buffer.concat([head, chunk]);
        const end = head.indexOf('\r\n\r\n');
        if (end < 0) return;
        this.socket.off('data', onHead);
        if (!head.toString('latin1', 0, end).startsWith('HTTP/1.1 101')) {
          reject(new Error(`upgrade refused: ${head.toString('latin1', 0, end)}`));
          return;
        }
        this.socket.on('data', (data) => this.take(data));
        this.take(head.subarray(end + 4));
        resolve();
      };
      this.socket.on('data', onHead);
      this.socket.once('connect', () => this.socket.write(Buffer.concat([Buffer.from(`GET /${identityText(type, id)} HTTP/1.1\r\n` +
        `Host: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        `Sec-WebSocket-Key: ${crypto.randomBytes(16).toString('base64')}\r\nSec-WebSocket-Version: 13\r\n\r\n`, 'latin1'), early])));
    });
  }

  write(bytes) { this.socket.write(bytes); }

  take(data) {
    this.input = Buffer.concat([this.input, data]);
    for (;;) {
      if (this.input.length < 2) return;
      let length = this.input[1] & 0x7f;
      let at = 2;
      if (length === 126) { if (this.input.length < 4) return; length = this.input.readUInt16BE(2); at = 4; }
      if (length === 127) { if (this.input.length < 10) return; length = Number(this.input.readBigUInt64BE(2)); at = 10; }
      if (this.input.length < at + length) return;
      this.frames.push({ opcode: this.input[0] & 0x0f, payload: this.input.subarray(at, at + length) });
      this.input = this.input.subarray(at + length);
      const w = this.waiters; this.waiters = []; w.forEach((f) => f());
    }
  }

  async nextFrame() {
    while (this.frames.length === 0) await new Promise((resolve) => this.waiters.push(resolve));
    return this.frames.shift();
  }
}

// Sends a packet to the sender itself and gives its context: once it is back, everything the
// sender sent before it has been routed.
let rounds = 0;
async function roundTrip(peer, code) {
  const context = `round-${++rounds}`;
  peer.send({ code, context, dest: { once: peer.identity } });
  return context;
}

const name = process.argv[2];
// A scenario ends within 30 s, but the one that moves 64 MiB each way: it takes about 3 s
// alone and ten times that under the thread sanitizer on a loaded machine, so it is bounded by
// its own waits (two of 60 s) and a little more.
const bound = { messageBound: 150000 }[name] ?? 30000;
const timer = setTimeout(() => { console.error(`${name}: timed out after ${bound} ms`); process.exit(1); }, bound);
cases[name]().then(() => { clearTimeout(timer); console.log(`${name}: ok`); process.exit(0); },
  (error) => { console.error(`${name}: ${error.stack}`); process.exit(1); });

