'use strict';
// The interface's side of a live engine under engine-host, for the end-to-end tests and the class
// day of scripts/run.sh: finds the engine's hub through the port file below its work root, joins
// it as a `ws` client (the render page, type 1, unless asked otherwise) and sends code-2 requests
// to client type 0, whose answers protoc can read back. PROTO_ROOT and PROTOC name the schema and
// the compiler.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Peer, decodePacket, packetMessage } = require('./hub_peer');
const { answerRender, renderOf, runClient } = require('./render_page');

function filesBelow(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(full) : [full];
  });
}

// The port of the first "server-port-info-0-<pid>.txt" below the root (of the engine `pid`, when
// given), once it is there.
async function enginePort(root, ms = 30000, pid = undefined) {
  const name = new RegExp(`server-port-info-0-${pid ?? '\\d+'}\\.txt$`);
  const deadline = Date.now() + ms;
  for (;;) {
    const found = filesBelow(root).find((file) => name.test(file));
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
  // Joins the hub of the engine `pid` (of any engine below the root, when not given) as a client
  // of `type` (the render page, 1, unless given) once the engine is online on it.
  static async open(root, id, { type = 1, pid } = {}) {
    const port = await enginePort(root, 30000, pid);
    const client = new LiveEngineClient(port, await Peer.open(port, type, id));
    await client.untilEngineOnline();
    return client;
  }

  // The port file is written once the hub listens, which can be before the engine's own client
  // has joined it, and the hub drops a request to a client type that nobody plays: asks the hub
  // for its online list until the engine is on it.
  async untilEngineOnline(ms = 30000) {
    const deadline = Date.now() + ms;
    for (let tries = 0; ; tries++) {
      const context = `engine-online-${tries}`;
      this.peer.send({ context, code: 2, dest: { remote: this.port } });
      const { data } = await this.answerOf(context, ms);
      if ((decodePacket(data, 2).online ?? []).some(([type]) => type === 0)) return;
      if (Date.now() > deadline) throw new Error('the live engine did not join its hub');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  constructor(port, peer) {
    this.port = port;
    this.peer = peer;
    this.M = packetMessage();
    this.renders = [];  // the render requests of either set received, each answered
    this.answers = new Map();  // answers by context, not yet taken
  }

  // Sends the request in the envelope's field under the context to the engine.
  send(context, field, request) {
    this.peer.send({ context, code: 2, dest: { type: 0 }, envelope: { [field]: request } });
  }

  // Sends the request; resolves with its answer's bytes and decoded object.
  async request(context, field, request, ms = 30000) {
    this.send(context, field, request);
    return this.answerOf(context, ms);
  }

  // Takes the next message: a render request to this page is answered with its success and
  // kept, any other message is kept as the answer under its context.
  async pump(ms = 30000) {
    const { data } = await this.peer.next(ms);
    const answer = this.M.toObject(this.M.decode(data), { longs: String });
    const render = renderOf(answer);
    if (render) {
      answerRender(this.peer, { request: answer, ...render });
      this.renders.push(render.render);
    } else {
      this.answers.set(answer.context_id, { data, answer });
    }
  }

  // Sends a request of the set ("tencent" or "vidoz") under the context `name`, prints its
  // answer as protoc decodes it after "=== <name>" and resolves with the answer's set (an empty
  // object when it holds none).
  async shown(name, set, request) {
    const { data, answer } = await this.request(name, `to_${set}_live_client_request_data`, request);
    process.stdout.write(`=== ${name}\n${decodeText(data)}`);
    return answer.to_target_data?.[`to_${set}_live_client_response_data`] ?? {};
  }

  async answerOf(context, ms = 30000) {
    while (!this.answers.has(context)) await this.pump(ms);
    const found = this.answers.get(context);
    this.answers.delete(context);
    return found;
  }

  // The first render request received (of the Tencent or the Vidoz set) that `test` accepts.
  async renderWhere(test, ms = 30000) {
    while (!this.renders.some(test)) await this.pump(ms);
    return this.renders.find(test);
  }

  close() { return this.peer.close(); }
}

module.exports = { LiveEngineClient, decodeText, runClient };
