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
  }

  // Sends the request in the envelope's field under the context; resolves with the answer's
  // bytes and its decoded object.
  async request(context, field, request, ms = 30000) {
    const M = this.M;
    this.peer.sendRaw(Buffer.from(M.encode(M.fromObject({
      client_info: { client_type: this.peer.identity[0], client_id: this.peer.identity[1] },
      remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: this.port } },
      context_id: context, code_enum_type_data: 2, target_type_info: 0,
      to_target_data: { [field]: request },
    })).finish()));
    const { data } = await this.peer.next(ms);
    return { data, answer: M.toObject(M.decode(data), { longs: String }) };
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
