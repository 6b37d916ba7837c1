'use strict';
// The request and reply round trip of a hub role, side by side with its baseline in one run:
//   role: a `ws` client of type 1 sends a Tencent client request to client type 0 and waits for
//     the reply; the request goes through the hub of `hub-role-host --role=0`, its engine client,
//     the role's router and the stand-in adapter, and the reply comes back the same way;
//   baseline: the same client sends the same bytes to a Node `ws` echo server (a process of its
//     own, as the role is) and waits for them.
// p50 and p99 over BENCH_COUNT round trips after 200 for warm-up. Run by run_role_bench.sh.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { Peer, packetMessage } = require('../../../packages/hub-client/hub_peer');

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];

// A process that prints its port on a line matching `pattern`; resolves with child and port.
function startServer(command, args, env, pattern) {
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => child.kill('SIGKILL'));
  let out = '';
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk.toString();
      const found = pattern.exec(out);
      if (found) resolve({ child, port: Number(found[1]) });
    });
    child.once('exit', (status) => reject(new Error(`${command} ended (${status}):\n${out}`)));
  });
}

function tencentRequest(port) {
  const M = packetMessage();
  return Buffer.from(M.encode(M.fromObject({
    client_info: { client_type: 1, client_id: 'bench-page' },
    remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: port } },
    context_id: 'bench-round-trip', code_enum_type_data: 2, target_type_info: 0,
    to_target_data: { to_tencent_live_client_request_data: {} },
  })).finish());
}

async function roundTrips(port, bytes, count) {
  const peer = await Peer.open(port, 1, 'bench-page');
  const times = [];
  for (let i = 0; i < count + 200; i++) {
    const start = process.hrtime.bigint();
    peer.sendRaw(bytes);
    await peer.next(10000);
    if (i >= 200) times.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  await peer.close();
  times.sort((a, b) => a - b);
  return { p50: percentile(times, 0.5), p99: percentile(times, 0.99) };
}

async function main() {
  const count = Number(process.env.BENCH_COUNT || 2000);
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'role-bench-'));
  const role = await startServer(process.env.HUB_ROLE_HOST,
    ['--role=0', '--log-level=warn', '--console-log=0'], {
      ...process.env, VIRAV_DATA_ROOT: root,
      // No call log: the stand-in would open, append to and close a file on every call, which
      // stands for no work of the adapter it replaces.
      VIRAV_FIXTURE_PLAN: 'trtc_adapter_10_0_process_to_live_tencent_client_request=reply:52020A00',
    }, /role hub port: (\d+)/);
  const bytes = tencentRequest(role.port);
  const viaRole = await roundTrips(role.port, bytes, count);
  role.child.kill('SIGKILL');
  const echo = await startServer(process.execPath, [path.join(__dirname, 'hub_relay_bench.js'), 'echo'],
    process.env, /relay listening: (\d+)/);
  const viaEcho = await roundTrips(echo.port, bytes, count);
  echo.child.kill('SIGKILL');
  fs.rmSync(root, { recursive: true, force: true });
  console.log(`request and reply, ${count} round trips: node ws echo p50 ${viaEcho.p50.toFixed(1)} us ` +
    `p99 ${viaEcho.p99.toFixed(1)} us; role p50 ${viaRole.p50.toFixed(1)} us p99 ${viaRole.p99.toFixed(1)} us; ` +
    `role/echo p50 ${(viaRole.p50 / viaEcho.p50).toFixed(2)}`);
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack || error);
  process.exit(1);
});
