'use strict';
// The interface's side of a live engine under engine-host, for the end-to-end tests: finds the
// engine's hub through the port file below its work root, joins it as a `ws` client of type 1 and
// sends code-2 requests to client type 0, whose answers protoc reads back. PROTO_ROOT and PROTOC
// name the schema and the compiler.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Peer, packetMessage } = require('./hub_peer');

function filesBelow(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(full) : [full];
  });
}

// The port of the first "server-port-info-0-<pid>.txt" below the root, once it is there.
async function enginePort(root, ms = 30000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = filesBelow(root).find((file) => /server-port-info-0-\d+\.txt$/.test(file));
    if (found) {
      const port = Number(fs.readFileSync(found, 'utf8').trim());
      if (port > 0) return port;
    }
    if (Date.now() > deadline) throw new Error('no port file of the live engine');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The packet as protoc prints it.
function decodeText(data) {
  return execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
    '--decode=web_socket.proto_packet_data.ProtoPacketData',
    'proto_google_orrin/web_socket/proto_packet_data.proto'], { input: data }).toString();
}

// The command sets whose render commands the page answers.
const renderSets = ['to_tencent_live_render', 'to_vidoz_live_render'];

class LiveEngineClient {
  static async open(root, id) {
    const port = await enginePort(root);
    const client = new LiveEngineClient(port, await Peer.open(port, 1, id));
    return client;
  }

  constructor(port, peer) {
    this.port = port;
    this.peer = peer;
    this.M = packetMessage();
    this.renders = [];  // the render commands received (Tencent or Vidoz), each answered
    this.answers = new Map();  // answers by context, not yet taken
  }

  // Sends the request in the envelope's field under the context to the engine.
  send(context, field, request) {
    const M = this.M;
    this.peer.sendRaw(Buffer.from(M.encode(M.fromObject({
      client_info: { client_type: this.peer.identity[0], client_id: this.peer.identity[1] },
      remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: this.port } },
      context_id: context, code_enum_type_data: 2, target_type_info: 0,
      to_target_data: { [field]: request },
    })).finish()));
  }

  // Sends the request; resolves with its answer's bytes and decoded object.
  async request(context, field, request, ms = 30000) {
    this.send(context, field, request);
    return this.answerOf(context, ms);
  }

  // Takes the next message: a render command to this page is answered and kept, any other
  // message is kept as the answer under its context.
  async pump(ms = 30000) {
    const { data } = await this.peer.next(ms);
    const answer = this.M.toObject(this.M.decode(data), { longs: String });
    const set = renderSets.find((name) => answer.to_target_data?.[`${name}_request_data`]);
    if (set) {
      this.answerRender(answer, set);
      this.renders.push(answer.to_target_data[`${set}_request_data`]);
    } else {
      this.answers.set(answer.context_id, { data, answer });
    }
  }

  async answerOf(context, ms = 30000) {
    while (!this.answers.has(context)) await this.pump(ms);
    const found = this.answers.get(context);
    this.answers.delete(context);
    return found;
  }

  // The first render command received that `test` accepts.
  async renderWhere(test, ms = 30000) {
    while (!this.renders.some(test)) await this.pump(ms);
    return this.renders.find(test);
  }

  // As the render page (client type 1): answers a render command of the set with its success,
  // under the command's identifier, to its sender.
  answerRender(packet, set) {
    const M = this.M;
    const render = packet.to_target_data[`${set}_request_data`];
    const alternative = Object.keys(render)[0].replace(/_request$/, '_response');
    const number = /_(\d+)_response$/.exec(alternative)[1];
    this.peer.sendRaw(Buffer.from(M.encode(M.fromObject({
      client_info: { client_type: this.peer.identity[0], client_id: this.peer.identity[1] },
      remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: this.port } },
      context_id: packet.context_id, code_enum_type_data: 2, target_client_info: packet.client_info,
      to_target_data: { [`${set}_response_data`]: {
        [alternative]: { [`success_render_${number}_response`]: {} } } },
    })).finish()));
  }

  close() { return this.peer.close(); }
}

// Runs the body and exits 0, or prints its error and exits 1.
function runClient(body) {
  body().then(() => process.exit(0), (error) => {
    console.error(error.stack || error);
    process.exit(1);
  });
}

module.exports = { LiveEngineClient, decodeText, runClient };
