'use strict';
// A hub peer: it joins a hub with the `ws` client, builds and reads hub packets in the three
// encodings (protocol buffers through protobufjs on the schema files below PROTO_ROOT, the JSON
// and compact forms of schema_forms.js) and waits for messages with deadlines. `WebSocket` is the
// `ws` module it is built on, for the servers and raw connections of the tests.

const path = require('path');
const protobuf = require('protobufjs');
const WebSocket = require('ws');
const forms = require('./schema_forms');

// The schema's `ProtoPacketData`; its root reaches every type of the schema.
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

// The envelope that a hub client writes for an empty engine request: the hub reads an envelope
// without an alternative as this one, so a packet holding it is written back as it arrived.
const emptyEngineRequest = { to_vidoz_live_client_request_data: { empty_command_either_field_data: {} } };

// A packet as this peer describes it: {client: [type, id], port, context, code,
// dest: {once: [type, id]} | {type: n} | {remote: port}, envelope}, the envelope (the
// `CommandDataToTarget`) a protobufjs object. A JSON packet (code 3) may give its envelope's
// alternative in the JSON form instead (`payload`: {Alternative: value}), a compact one (code 4)
// its envelope's compact bytes (`compactEnvelope`), for peers that write those by hand.
// packetObject makes it the protobufjs object of `ProtoPacketData`, which encodePacket writes in
// the packet's code.
function packetObject(p) {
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
  return message;
}

function encodePacket(p) {
  const M = packetMessage();
  const message = packetObject(p);
  if (p.code === 3) {
    const json = forms.toJson(M, message);
    if (p.payload !== undefined) json.to_target_data = { to_target_either_data: p.payload };
    return Buffer.from(JSON.stringify(json));
  }
  if (p.code === 4) {
    if (p.compactEnvelope) message.to_target_data = p.compactEnvelope;
    return forms.toCompact(M, message);
  }
  return Buffer.from(M.encode(M.fromObject(message)).finish());
}

// The compact form's fixed-width values, read by hand where a test checks the bytes themselves;
// `remote()` reads a `ProtoRemoteInfo` as {remote_type, port}.
class CompactReader extends forms.CompactReader {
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

// A received packet in a common shape: {client, context, code, online}, `online` the identities
// of an online-query answer (null in any other packet).
function decodePacket(buffer, code) {
  const M = packetMessage();
  let m;
  if (code === 3) m = forms.fromJson(M, JSON.parse(buffer.toString('utf8')));
  else if (code === 4) m = forms.fromCompact(M, buffer);
  else m = M.toObject(M.decode(buffer), { defaults: true });
  const devices = m.to_target_data?.to_server_response_data?.s_online_10_response?.online_device;
  return { client: [m.client_info.client_type, m.client_info.client_id], context: m.context_id,
    code: m.code_enum_type_data, online: devices ? devices.map((c) => [c.client_type, c.client_id]) : null };
}

// One client connection with a queue of received messages. The queue holds every message from
// the socket's first byte: `ws` emits the messages that came in with the upgrade answer before
// the code behind `await Peer.open` runs, so a listener added to `ws` there can miss them.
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
