'use strict';
// A hub peer for the tests, the benchmarks and the class day: it joins a hub with the `ws` client,
// builds and reads hub packets in the three encodings (protocol buffers through protobufjs on the
// schema files, JSON text, compact binary) and waits for messages with deadlines. `WebSocket` is
// the `ws` module it is built on, for the servers and raw connections of the tests.

const path = require('path');
const protobuf = require('protobufjs');
const WebSocket = require('ws');

let packetType = null;
function packetMessage() {
  if (packetType) return packetType;
  const root = new protobuf.Root();
  root.resolvePath = (origin, target) => path.join(process.env.PROTO_ROOT, target);
  root.loadSync('proto_google_orrin/web_socket/proto_packet_data.proto', { keepCase: true });
  packetType = root.lookupType('web_socket.proto_packet_data.ProtoPacketData');
  return packetType;
}

// The identity text of the upgrade path: the protocol-buffers ProtoClientInfo in upper-case hex.
function identityText(type, id) {
  const idBytes = Buffer.from(id, 'utf8');
  const parts = [Buffer.from([0x08]), varint(BigInt.asUintN(64, BigInt(type))), Buffer.from([0x12]),
    varint(BigInt(idBytes.length)), idBytes];
  return Buffer.concat(parts).toString('hex').toUpperCase();
}

function varint(value) {
  const out = [];
  do {
    let byte = Number(value & 0x7fn);
    value >>= 7n;
    if (value) byte |= 0x80;
    out.push(byte);
  } while (value);
  return Buffer.from(out);
}

// A packet as this peer describes it: {client: [type, id], port, context, code,
// dest: {once: [type, id]} | {type: n} | {remote: port}}; code 4 may carry compactEnvelope bytes.
// The envelope that a hub client writes for an empty engine request: the hub reads an envelope
// without an alternative as this one, so a packet holding it is written back as it arrived.
const emptyEngineRequest = { to_vidoz_live_client_request_data: { empty_command_either_field_data: {} } };

function encodePacket(p) {
  if (p.code === 3) return Buffer.from(JSON.stringify(jsonPacket(p)));
  if (p.code === 4) return compactPacket(p);
  const M = packetMessage();
  const remote = (port) => ({ remote_type: 1, port_listening_data_info: { static_listening_port: port } });
  const message = {
    client_info: { client_type: p.client[0], client_id: p.client[1] },
    remote_info: remote(p.port),
    context_id: p.context,
    to_target_data: p.envelope === undefined ? {} : p.envelope,
  };
  if (p.code !== undefined) message.code_enum_type_data = p.code;
  if (p.dest.once) message.target_client_info = { client_type: p.dest.once[0], client_id: p.dest.once[1] };
  if (p.dest.type !== undefined) message.target_type_info = p.dest.type;
  if (p.dest.remote !== undefined) message.target_remote_info = remote(p.dest.remote);
  return Buffer.from(M.encode(M.fromObject(message)).finish());
}

function jsonPacket(p) {
  const remote = (port) => ({ remote_type: 1, port_listening_data_info: { port_info_either_data_enum: { StaticListeningPort: port } } });
  let destination = null;
  if (p.dest.once) destination = { TargetClientInfo: { client_type: p.dest.once[0], client_id: p.dest.once[1] } };
  if (p.dest.type !== undefined) destination = { TargetTypeInfo: p.dest.type };
  if (p.dest.remote !== undefined) destination = { TargetRemoteInfo: remote(p.dest.remote) };
  return {
    client_info: { client_type: p.client[0], client_id: p.client[1] },
    remote_info: remote(p.port),
    context_id: p.context,
    to_target_data: { to_target_either_data: p.payload === undefined ? null : p.payload },
    code_enum_type_data: p.code,
    destination,
  };
}

class CompactWriter {
  constructor() { this.parts = []; }
  i32(v) { const b = Buffer.alloc(4); b.writeInt32LE(v); this.parts.push(b); }
  u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.parts.push(b); }
  u8(v) { this.parts.push(Buffer.from([v])); }
  len(n) { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(n)); this.parts.push(b); }
  str(s) { const b = Buffer.from(s, 'utf8'); this.len(b.length); this.parts.push(b); }
  bytes() { return Buffer.concat(this.parts); }
}

function compactPacket(p) {
  const w = new CompactWriter();
  const remote = (port) => { w.i32(1); w.u8(1); w.u32(0); w.u32(port); };
  w.i32(p.client[0]); w.str(p.client[1]);
  remote(p.port);
  w.str(p.context);
  if (p.compactEnvelope) w.parts.push(p.compactEnvelope); else w.u8(0);
  w.u8(1); w.i32(p.code);
  if (p.dest.once) { w.u8(1); w.u32(0); w.i32(p.dest.once[0]); w.str(p.dest.once[1]); }
  else if (p.dest.type !== undefined) { w.u8(1); w.u32(1); w.i32(p.dest.type); }
  else { w.u8(1); w.u32(2); remote(p.dest.remote); }
  return w.bytes();
}

class CompactReader {
  constructor(buffer) { this.b = buffer; this.at = 0; }
  i32() { const v = this.b.readInt32LE(this.at); this.at += 4; return v; }
  u8() { return this.b[this.at++]; }
  len() { const v = Number(this.b.readBigUInt64LE(this.at)); this.at += 8; return v; }
  u64() { const v = this.b.readBigUInt64LE(this.at); this.at += 8; return v; }
  str() { const n = this.len(); const s = this.b.toString('utf8', this.at, this.at + n); this.at += n; return s; }
  remote() {
    const remote_type = this.i32();
    let port = null;
    if (this.u8()) {
      const index = this.i32();
      port = index === 1 ? Number(this.u64()) : this.i32();
    }
    return { remote_type, port };
  }
}

// Reads a compact packet whose envelope is absent or an online-query answer.
function decodeCompact(buffer) {
  const r = new CompactReader(buffer);
  const out = { client: [r.i32(), r.str()], remote: r.remote(), context: r.str(), online: null };
  if (r.u8()) {
    const alternative = r.i32();
    if (alternative !== 7) throw new Error(`compact envelope alternative ${alternative} not read here`);
    if (r.u8()) {
      r.i32();
      const count = r.len();
      out.online = [];
      for (let i = 0; i < count; i++) out.online.push([r.i32(), r.str()]);
    }
  }
  out.code = r.u8() ? r.i32() : null;
  out.dest = r.u8() ? r.i32() : null;
  return out;
}

// A received packet in a common shape: {client, context, code, online, dest}.
function decodePacket(buffer, code) {
  if (code === 3) {
    const j = JSON.parse(buffer.toString('utf8'));
    const answer = j.to_target_data.to_target_either_data;
    const online = answer && answer.ToServerResponseData
      ? answer.ToServerResponseData.to_server_response_either_data.SOnline10Response.online_device.map((c) => [c.client_type, c.client_id])
      : null;
    return { client: [j.client_info.client_type, j.client_info.client_id], context: j.context_id, code: j.code_enum_type_data, online, dest: j.destination };
  }
  if (code === 4) return decodeCompact(buffer);
  const M = packetMessage();
  const m = M.toObject(M.decode(buffer), { defaults: true, oneofs: true });
  const answer = m.to_target_data.to_server_response_data;
  const online = answer ? answer.s_online_10_response.online_device.map((c) => [c.client_type, c.client_id]) : null;
  return { client: [m.client_info.client_type, m.client_info.client_id], context: m.context_id, code: m.code_enum_type_data, online, dest: m.destination };
}

// One client connection with a queue of received messages.
class Peer {
  static async open(port, type, id, options = {}) {
    const peer = new Peer(port, type, id, options);
    await peer.opened;
    return peer;
  }

  constructor(port, type, id, options) {
    this.port = port;
    this.identity = [type, id];
    this.messages = [];
    this.waiters = [];
    this.closed = false;
    this.ws = new WebSocket(`ws://127.0.0.1:${port}/${identityText(type, id)}`, options);
    this.ws.binaryType = 'nodebuffer';
    this.opened = new Promise((resolve, reject) => {
      this.ws.once('open', resolve);
      this.ws.once('unexpected-response', (req, res) => reject(Object.assign(new Error(`status ${res.statusCode}`), { statusCode: res.statusCode })));
      this.ws.once('error', reject);
    });
    this.closedPromise = new Promise((resolve) => this.ws.once('close', () => { this.closed = true; resolve(); this.wake(); }));
    this.ws.on('message', (data, isBinary) => { this.messages.push({ data, isBinary }); this.wake(); });
    this.ws.on('error', () => {});
  }

  wake() { const w = this.waiters; this.waiters = []; w.forEach((f) => f()); }

  send(packet) { this.ws.send(encodePacket({ client: this.identity, port: this.port, ...packet })); }
  sendRaw(data, binary = true) { this.ws.send(data, { binary }); }

  // The next message, or an error after the deadline.
  async next(ms = 5000) {
    const deadline = Date.now() + ms;
    while (this.messages.length === 0) {
      if (this.closed) throw new Error(`${this.identity} closed while waiting`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`${this.identity}: no message within ${ms} ms`);
      await new Promise((resolve) => { this.waiters.push(resolve); setTimeout(resolve, left); });
    }
    return this.messages.shift();
  }

  async nextPacket(code, ms) { const m = await this.next(ms); return decodePacket(m.data, code); }

  async waitClosed(ms = 5000) {
    let timer;
    const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${this.identity} not closed within ${ms} ms`)), ms); });
    await Promise.race([this.closedPromise, timeout]);
    clearTimeout(timer);
  }

  close() { this.ws.close(); return this.closedPromise; }
  terminate() { this.ws.terminate(); return this.closedPromise; }
}

module.exports = { Peer, WebSocket, identityText, emptyEngineRequest, encodePacket, decodePacket, packetMessage, CompactReader };
