'use strict';
// The interface's side of the live window case: `node live_window_client.js <root>` with
// HUB_SCRIPTS, PROTO_ROOT and PROTOC. It finds the live engine's hub through the port file under
// the work root, joins it as a `ws` client, asks the engine for a Tencent engine root with face
// category 2 (command 26) and prints the answer as protoc decodes it, then exits 0.

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Peer, packetMessage } = require(path.join(process.env.HUB_SCRIPTS, 'hub_peer'));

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

function filesBelow(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(full) : [full];
  });
}

async function main() {
  const port = await enginePort(process.argv[2]);
  const page = await Peer.open(port, 1, 'live-window-page');
  const M = packetMessage();
  page.sendRaw(Buffer.from(M.encode(M.fromObject({
    client_info: { client_type: 1, client_id: 'live-window-page' },
    remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: port } },
    context_id: 'alloc-26', code_enum_type_data: 2, target_type_info: 0,
    to_target_data: { to_tencent_live_client_request_data: {
      a_alloc_tencent_live_engine_26_request: { face_category_enum: 2 } } },
  })).finish()));
  const { data } = await page.next(30000);
  process.stdout.write(execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
    '--decode=web_socket.proto_packet_data.ProtoPacketData',
    'proto_google_orrin/web_socket/proto_packet_data.proto'], { input: data }).toString());
  await page.close();
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack || error);
  process.exit(1);
});
