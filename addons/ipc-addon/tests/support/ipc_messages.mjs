// The add-on's earlier messages through protobufjs, protoc --decode of them, and the hex form.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import protobuf from 'protobufjs';

const roots = [process.env.IPC_PROTO_ROOT, process.env.SHARED_PROTO_ROOT];

export function loadMessages() {
  const root = new protobuf.Root();
  root.resolvePath = (origin, target) =>
    roots.map((r) => path.join(r, target)).find((p) => fs.existsSync(p));
  root.loadSync(['proto_ipc_addon/web_socket/proto_packet_data.proto',
    'proto_ipc_addon/business/service_parameter.proto'], { keepCase: true });
  return root;
}

export function hex(bytes) {
  return Buffer.from(bytes).toString('hex').toUpperCase();
}

// protoc --decode of bytes as `type` from the add-on's `file`.
export function protocDecode(type, file, bytes) {
  return execFileSync(process.env.VIRAV_PROTOC,
    [`-I${process.env.IPC_PROTO_ROOT}`, `-I${process.env.SHARED_PROTO_ROOT}`, `--decode=${type}`, file],
    { input: Buffer.from(bytes) }).toString();
}
