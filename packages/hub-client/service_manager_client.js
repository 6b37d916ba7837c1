'use strict';
// The interface's side of the service manager (client type 11): its launch answer, read from the
// console text of its start, and its requests over its hub, sent by a joined `Peer` in the
// protocol-buffers code and answered under their context.

const { packetMessage } = require('./hub_peer');

const launchedLine = /\[service-json-launched\]([0-9A-F]+)\[\/service-json-launched\]/;

// The service manager's launch answer in the console text (its JSON, decoded from the
// hexadecimal between the tags), or null while the text holds none.
function serviceLaunchAnswer(text) {
  const found = launchedLine.exec(text);
  return found ? JSON.parse(Buffer.from(found[1], 'hex').toString('utf8')) : null;
}

// Service-manager requests to client type 11 and their answers; packets of other contexts wait
// for their turn.
class Requester {
  constructor(peer) { this.peer = peer; this.stash = []; this.sequence = 0; }

  // Sends the `CommandToServiceManagerRequest` object; returns its context.
  send(command) {
    const context = `${this.peer.identity[1]}-${++this.sequence}`;
    this.peer.send({ context, code: 2, dest: { type: 11 },
      envelope: { to_native_module_request_response_data: { to_service_manager_request_data: command } } });
    return context;
  }

  // The service-manager response under the context.
  async answer(context, ms = 40000) {
    const M = packetMessage();
    const deadline = Date.now() + ms;
    for (;;) {
      const at = this.stash.findIndex((p) => p.context_id === context);
      if (at >= 0) {
        const packet = this.stash.splice(at, 1)[0];
        return packet.to_target_data.to_native_module_request_response_data.to_service_manager_response_data;
      }
      const message = await this.peer.next(Math.max(1, deadline - Date.now()));
      this.stash.push(M.toObject(M.decode(message.data), { longs: Number, enums: Number }));
    }
  }

  // Command 11: the launch of a process of the client type with the arguments; resolves with
  // the `ToServiceManager11LaunchProcessResponse` object.
  async launch(type, args = [], ms = 40000) {
    const reply = await this.answer(this.send({
      a_launch_process_11_request_data: { process_client_type_enum_data: type, argument_vector: args } }), ms);
    return reply.a_launch_process_11_response_data;
  }
}

module.exports = { Requester, serviceLaunchAnswer };
