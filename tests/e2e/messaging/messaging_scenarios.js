'use strict';
// The messaging cases across processes: `node messaging_scenarios.js <case>` with HUB_ROLE_HOST,
// HUB_CLIENT, PROTO_ROOT, PROTOC and VIRAV_DATA_ROOT. The case starts hub-role-host with the
// stand-ins' plan, joins its hub as a `ws` client of type 1 and exits 0 when every check holds.

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { Peer, CompactReader, packetMessage } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));

// Starts hub-role-host for the role with the stand-ins' plan; resolves with its hub's port.
function startRole(role, plan, callLog, extra = []) {
  const child = spawn(process.env.HUB_ROLE_HOST, [`--role=${role}`, ...extra], {
    env: { ...process.env, VIRAV_FIXTURE_PLAN: plan, VIRAV_FIXTURE_CALL_LOG: callLog },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const host = { child, out: '' };
  host.port = new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      host.out += chunk.toString();
      const found = /role hub port: (\d+)/.exec(host.out);
      if (found) resolve(Number(found[1]));
    });
    child.once('exit', (status) => reject(new Error(`hub-role-host ended (${status}):\n${host.out}`)));
  });
  // Resolves once the output holds `count` copies of `text`, or fails after the deadline.
  host.records = (text, count, ms = 10000) => new Promise((resolve, reject) => {
    const seen = () => host.out.split(text).length - 1;
    const check = () => {
      if (seen() < count) return false;
      child.stdout.off('data', check);
      clearTimeout(timer);
      resolve(seen());
      return true;
    };
    const timer = setTimeout(() => { child.stdout.off('data', check); reject(new Error(`${seen()} of ${count} "${text}"`)); }, ms);
    if (!check()) child.stdout.on('data', check);
  });
  return host;
}

// Asks the hub for its online list until every [type, id] expected is on it, failing with the
// last list after ten seconds.
async function untilOnline(probe, port, expected) {
  const deadline = Date.now() + 10000;
  let online = [];
  for (let tries = 0; ; tries++) {
    probe.send({ code: 2, context: `who-${tries}`, dest: { remote: port } });
    online = (await probe.nextPacket(2, 10000)).online;
    const all = expected.every(([t, id]) => online.some(([ot, oid]) => ot === t && oid === id));
    if (all || Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  for (const [t, id] of expected)
    assert.ok(online.some(([ot, oid]) => ot === t && oid === id), `${t} ${id} not online: ${JSON.stringify(online)}`);
}

// The socket descriptors that the process holds.
function socketsOf(pid) {
  return fs.readdirSync(`/proc/${pid}/fd`).filter((fd) => {
    try { return fs.readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith('socket:'); } catch (error) { return false; }
  });
}

// A request packet of the page to client type 0 in the code; the envelope alternative in the
// protocol-buffers form (code 2, by field), the JSON form (code 3, by alternative) or the compact
// form (code 4, its bytes).
function requestTo(peer, code, context, alternative, protoField, protoValue = {}, jsonValue = {}, compact = null) {
  if (code === 2) {
    const M = packetMessage();
    const remote = { remote_type: 1, port_listening_data_info: { static_listening_port: peer.port } };
    const message = M.fromObject({
      client_info: { client_type: peer.identity[0], client_id: peer.identity[1] },
      remote_info: remote, context_id: context, code_enum_type_data: 2, target_type_info: 0,
      to_target_data: { [protoField]: protoValue },
    });
    peer.sendRaw(Buffer.from(M.encode(message).finish()));
  } else if (code === 3) {
    peer.send({ code, context, dest: { type: 0 }, payload: { [alternative]: jsonValue } });
  } else {
    peer.send({ code, context, dest: { type: 0 }, compactEnvelope: compact });
  }
}

// Compact bytes of a present oneof: its tag, the u32 alternative index, then the value's bytes.
function compactOneof(index, value = Buffer.from([0])) {
  const at = Buffer.alloc(4);
  at.writeUInt32LE(index);
  return Buffer.concat([Buffer.from([1]), at, value]);
}

function protocDecode(bytes) {
  return execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
    '--decode=web_socket.proto_packet_data.ProtoPacketData',
    'proto_google_orrin/web_socket/proto_packet_data.proto'], { input: bytes }).toString();
}

// The reply to `context`: a ToClientOnce packet to the page in the request's code.
async function expectReply(peer, code, context) {
  const { data } = await peer.next(10000);
  if (code === 2) {
    const text = protocDecode(data);
    assert.match(text, new RegExp(`context_id: "${context}"`));
    assert.match(text, /code_enum_type_data: Proto/);
    assert.match(text, new RegExp(`target_client_info \\{\\s*client_type: WebClientVideoRenderWebpage\\s*client_id: "${peer.identity[1]}"`));
    return text;
  }
  if (code === 4) {
    // Client, remote, context, then the envelope's oneofs down to the answer; the packet ends with
    // its code and its destination, the page's identity.
    const r = new CompactReader(data);
    r.i32(); r.str(); r.remote();
    assert.equal(r.str(), context);
    const path = [];
    while (path.length < 3 && r.u8() === 1) { path.push(r.b.readUInt32LE(r.at)); r.at += 4; }
    const id = Buffer.from(peer.identity[1], 'utf8');
    const tail = Buffer.alloc(22);
    tail.writeUInt8(1, 0); tail.writeInt32LE(4, 1); tail.writeUInt8(1, 5); tail.writeUInt32LE(0, 6);
    tail.writeInt32LE(1, 10); tail.writeBigUInt64LE(BigInt(id.length), 14);
    assert.ok(data.subarray(data.length - 22 - id.length).equals(Buffer.concat([tail, id])), data.toString('hex'));
    return path;
  }
  const j = JSON.parse(data.toString('utf8'));
  assert.equal(j.context_id, context);
  assert.equal(j.code_enum_type_data, code);
  assert.deepEqual(j.destination.TargetClientInfo, { client_type: 1, client_id: peer.identity[1] });
  return JSON.stringify(j.to_target_data);
}

// A code-2 answer of the page to the engine's request under its identifier.
function answer(peer, request, field) {
  const M = packetMessage();
  const remote = { remote_type: 1, port_listening_data_info: { static_listening_port: peer.port } };
  peer.sendRaw(Buffer.from(M.encode(M.fromObject({
    client_info: { client_type: peer.identity[0], client_id: peer.identity[1] },
    remote_info: remote, context_id: request.context_id, code_enum_type_data: 2,
    target_client_info: request.client_info, to_target_data: { [field]: {} },
  })).finish()));
}

// Every file below `dir`, by path.
function filesBelow(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesBelow(full) : [full];
  });
}

// The log files of every library of the host's process under the data root, joined.
function logTexts(root) {
  return filesBelow(root).filter((file) => /\.log\..*\.txt$/.test(file))
    .map((file) => fs.readFileSync(file, 'utf8')).join('\n');
}

// Resolves once the log files under `root` hold `text`, or fails after the deadline.
async function logsHold(root, text, ms = 10000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const logs = logTexts(root);
    if (logs.includes(text)) return logs;
    if (Date.now() > deadline) throw new Error(`no log record holds "${text}"`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const cases = {
  // The engine's render requests reach the page under identifiers for client type 1 and complete
  // with the page's answers; a render-page response under the same identifier is not the
  // engine's and leaves the request waiting, and a second answer finds no waiter.
  async 'engine-asks-page'() {
    const host = startRole(0, '', path.join(process.env.VIRAV_DATA_ROOT, 'calls.log'), ['--send-to-page=2']);
    try {
      const port = await host.port;
      const page = await Peer.open(port, 1, 'page-answers');
      host.child.stdin.write('go\n');
      const M = packetMessage();
      const seen = [];
      for (let i = 1; i <= 2; i++) {
        const request = M.toObject(M.decode((await page.next(10000)).data), { defaults: true, oneofs: true });
        assert.match(request.context_id, /^context-\d+-.*-with-type--web-client-video-render-webpage$/);
        assert.equal(request.code_enum_type_data, 2);
        // The hub delivers a packet for a client type to each online identity of that type.
        assert.equal(request.destination, 'target_client_info');
        assert.deepEqual(request.target_client_info, { client_type: 1, client_id: 'page-answers' });
        assert.ok(request.to_target_data.to_tencent_live_render_request_data);
        assert.ok(!seen.includes(request.context_id));
        seen.push(request.context_id);
        if (i === 1) answer(page, request, 'to_tencent_live_client_response_data');
        answer(page, request, 'to_tencent_live_render_response_data');
        await host.records(`page reply ${i}: ClientReceivedToTencentRenderResponse`, 1);
        if (i === 1) answer(page, request, 'to_tencent_live_render_response_data');
      }
      // The second answer under the first identifier: the hand-over finds no waiter.
      assert.equal(await host.records(`context-id: ${seen[0]}, content: ClientReceivedToTencentRenderResponse`, 1), 1);
      assert.equal(host.out.split('page reply error').length - 1, 0, host.out);
      await page.close();
    } catch (error) {
      error.message += `\nhub-role-host output:\n${host.out}`;
      throw error;
    } finally {
      host.child.kill('SIGKILL');
    }
  },


  // A room entry carrying a user signature goes through the engine's hub with trace records on:
  // the hub's routing and the engine client's read render the packet, and its reply, in the
  // redacting debug text, so no log file and no console line holds the signature.
  async 'secret-stays-out-of-logs'() {
    const root = process.env.VIRAV_DATA_ROOT;
    const host = startRole(0, 'trtc_adapter_10_0_process_to_live_tencent_client_request=reply:5200',
      path.join(root, 'calls.log'), ['--log-level=trace']);
    const secret = 'sig-Kx93-must-not-be-logged';
    try {
      const port = await host.port;
      const page = await Peer.open(port, 1, 'page-secret');
      requestTo(page, 2, 'enter-with-sig', null, 'to_tencent_live_client_request_data', {
        a_room_enter_leave_tencent_18_request: {
          engine_pointer_info: { engine_pointer: 7, instance_index: 0 },
          enter_room_parameter_field: {
            enter_room_parameter: { sdk_app_id: 1400, user_id: 'teacher-visible-7', user_sig: secret,
              string_room_id: 'room-visible-42', role_field: 20 },
            enter_room_scene: 0,
          },
        },
      });
      await expectReply(page, 2, 'enter-with-sig');
      // The request as the hub routed it and as the engine's client read it, then the reply.
      for (const record of ['server packet launched: ', 'server packet received: ']) {
        const logs = await logsHold(root, record);
        const lines = logs.split('\n').filter((l) => l.includes(record) && l.includes('enter-with-sig'));
        assert.ok(lines.some((l) => l.includes('teacher-visible-7') && l.includes('room-visible-42')), record);
      }
      await host.records('client receive, message meta', 1);
      const logs = logTexts(root);
      assert.ok(!logs.includes(secret), 'a log file holds the signature');
      assert.ok(!host.out.includes(secret), 'the console holds the signature');
      await page.close();
    } catch (error) {
      error.message += `\nhub-role-host output:\n${host.out}`;
      throw error;
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // Ten thousand render requests of the engine wait for the page at once and are dropped while
  // they wait: the pending-reply map holds every one, then none, and a late answer under a
  // dropped identifier finds no waiter.
  async 'dropped-requests-leave-no-entry'() {
    const count = 10000;
    const host = startRole(0, '', path.join(process.env.VIRAV_DATA_ROOT, 'calls.log'), [`--drop-to-page=${count}`]);
    try {
      const port = await host.port;
      const page = await Peer.open(port, 1, 'page-silent');
      host.child.stdin.write('send\n');
      const M = packetMessage();
      const seen = new Set();
      let last;
      while (seen.size < count) {
        last = M.toObject(M.decode((await page.next(10000)).data), { defaults: true, oneofs: true });
        assert.ok(last.to_target_data.to_tencent_live_render_request_data);
        seen.add(last.context_id);
      }
      host.child.stdin.write('drop\n');
      await host.records(`pending replies before drop: ${count}\n`, 1);
      await host.records('pending replies after drop: 0\n', 1);
      answer(page, last, 'to_tencent_live_render_response_data');
      assert.equal(await host.records(`context-id: ${last.context_id}, content: ClientReceivedToTencentRenderResponse`, 1), 1);
      assert.equal(page.messages.length, 0);
      await page.close();
    } catch (error) {
      error.message += `\nhub-role-host output:\n${host.out}`;
      throw error;
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // Each hosting role starts its hub; the client-only role of that hub, in its own process, finds
  // it through the hosting process's port file and joins it; both are online there, under the
  // identities they print.
  // Four threads of the engine's process ask for its client at once: one start, one hub, the
  // same record for all. With the process's runtime ended first the start fails once, and every
  // caller gets that failure; the process starts no hub.
  async 'first-start-shared-by-every-caller'() {
    const callLog = path.join(process.env.VIRAV_DATA_ROOT, 'calls.log');
    const starts = (out) => [...out.matchAll(/^role start (\d+): (.*)$/gm)].map((m) => [Number(m[1]), m[2]]);
    const count = (out, text) => out.split(text).length - 1;

    const up = startRole(0, '', callLog, ['--start-callers=4']);
    await up.port;
    const ok = starts(up.out);
    assert.deepEqual(ok.map(([i]) => i), [0, 1, 2, 3], up.out);
    assert.match(ok[0][1], /^record 0x[0-9a-f]+$/);
    assert.ok(ok.every(([, text]) => text === ok[0][1]), up.out);
    assert.equal(count(up.out, 'web_socket_collector_server_dynamic_port bind_loop_closure'), 1, up.out);
    up.child.kill('SIGKILL');

    const down = startRole(0, '', callLog, ['--start-callers=4', '--end-runtime-first=1']);
    down.port.catch(() => {});
    const status = await new Promise((resolve) => down.child.once('exit', resolve));
    assert.equal(status, 1, down.out);
    const failed = starts(down.out);
    assert.deepEqual(failed.map(([i]) => i), [0, 1, 2, 3], down.out);
    assert.match(failed[0][1], /^error .*run time already taken: /);
    assert.ok(failed.every(([, text]) => text === failed[0][1]), down.out);
    assert.equal(count(down.out, 'spawn_future_result error: '), 1, down.out);
    assert.doesNotMatch(down.out, /role started|role hub port/);
  },

  // A child that the service manager starts with a plain fork and exec, while the service
  // manager's hub listens and holds the connections of its own client and of a probe, holds no
  // socket: the listener, the accepted connections and the client's are all close-on-exec.
  async 'children-hold-no-socket'() {
    const host = startRole(11, '', path.join(process.env.VIRAV_DATA_ROOT, 'calls.log'), ['--list-child-descriptors=1']);
    try {
      const port = await host.port;
      const own = /role started (\S+)/.exec(host.out)[1];
      const probe = await Peer.open(port, 1, 'probe-children');
      await untilOnline(probe, port, [[11, own], [1, 'probe-children']]);
      // The listener, the two accepted connections and the client's own socket.
      const sockets = socketsOf(host.child.pid);
      assert.ok(sockets.length >= 4, `sockets of the service manager: ${sockets}`);
      host.child.stdin.write('fork\n');
      await host.records('child exit: ', 1);
      const listing = host.out.slice(host.out.indexOf('child descriptors:\n'), host.out.indexOf('child exit: '));
      assert.match(host.out, /child exit: 0\n/);
      // Beyond its standard streams (which Node gives as socket pairs).
      const inherited = [...listing.matchAll(/ (\d+) -> (\S+)$/gm)].filter(([, fd]) => Number(fd) > 2);
      assert.ok(inherited.length > 0, listing);
      assert.deepEqual(inherited.filter(([, , target]) => target.startsWith('socket:')), [], listing);
      await probe.close();
    } catch (error) {
      error.message += `\nhub-role-host output:\n${host.out}`;
      throw error;
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  async 'roles-join-their-hubs'() {
    const callLog = path.join(process.env.VIRAV_DATA_ROOT, 'calls.log');
    for (const [hosting, joining] of [[0, 1], [11, 12]]) {
      const hostRole = startRole(hosting, '', callLog);
      let joinRole = null;
      try {
        const port = await hostRole.port;
        // The port file of the hosting role's process.
        joinRole = startRole(joining, '', callLog, [`--service-process-id=${hosting}:${hostRole.child.pid}`]);
        assert.equal(await joinRole.port, port, `role ${joining} joins the hub of role ${hosting}`);
        const ids = [hostRole, joinRole].map((h, i) => {
          const found = /role started (\S+)/.exec(h.out);
          assert.ok(found, `role ${[hosting, joining][i]} printed no client id`);
          return found[1];
        });
        const probe = await Peer.open(port, 1, `probe-${hosting}`);
        await untilOnline(probe, port, [[hosting, ids[0]], [joining, ids[1]]]);
        await probe.close();
      } catch (error) {
        error.message += `\nhub-role-host output:\n${hostRole.out}\n${joinRole ? joinRole.out : ''}`;
        throw error;
      } finally {
        hostRole.child.kill('SIGKILL');
        if (joinRole) joinRole.child.kill('SIGKILL');
      }
    }
  },

  // The engine serves the page's Tencent and shared-memory requests, in codes 2, 3 and 4, through
  // its router and answers each in its code; a render request is not the engine's and stays
  // silent, as do requests whose stand-in fails or is silent; each of those leaves one error
  // record.
  async 'engine-serves'() {
    const callLog = path.join(process.env.VIRAV_DATA_ROOT, 'calls.log');
    const host = startRole(0, [
      'trtc_adapter_10_0_process_to_live_tencent_client_request=reply:52020A00',
      'command_hub_11_0_process_to_native_memory_client_request=reply:5200',
      'face_kit_u_10_0_process_to_face_u_client_request=no-reply',
      'face_kit_b_10_0_process_to_face_b_client_request=return:-1',
    ].join(';'), callLog);
    try {
      const port = await host.port;
      const page = await Peer.open(port, 1, 'page-e2e');
      // Envelope alternatives by declaration position, for the compact form.
      const at = { faceU: 4, tencent: 10, render: 12, faceB: 14, custom: 21 };
      for (const code of [2, 3, 4]) {
        requestTo(page, code, `render-${code}`, 'ToTencentLiveRenderRequestData',
          'to_tencent_live_render_request_data', {}, {}, compactOneof(at.render));
        requestTo(page, code, `face-u-${code}`, 'ToUFaceNativeRequestData',
          'to_u_face_native_request_data', {}, {}, compactOneof(at.faceU));
        requestTo(page, code, `face-b-${code}`, 'ToBFaceNativeRequestData',
          'to_b_face_native_request_data', {}, {}, compactOneof(at.faceB));
        requestTo(page, code, `tencent-${code}`, 'ToTencentLiveClientRequestData',
          'to_tencent_live_client_request_data', {}, {}, compactOneof(at.tencent));
        const tencent = await expectReply(page, code, `tencent-${code}`);
        if (code === 2) {
          // The stand-in's own answer: the success of command 10, not the router's failure.
          assert.match(tencent, /to_tencent_live_client_response_data \{\s*a_get_version_10_response \{\s*success_tencent_live_10_response \{/);
        } else if (code === 3) {
          assert.match(tencent, /ToTencentLiveClientResponseData/);
        } else {
          // The Tencent client response, its get-version answer.
          assert.deepEqual(tencent.slice(0, 2), [at.tencent + 1, 0]);
        }
        requestTo(page, code, `memory-${code}`, 'ToModuleLiveCustomPrivateRequestResponseData',
          'to_module_live_custom_private_request_response_data', { to_shared_memory_client_request_data: {} },
          { to_custom_module_either_target_data: { ToSharedMemoryClientRequestData: {} } },
          compactOneof(at.custom, compactOneof(0)));
        const memory = await expectReply(page, code, `memory-${code}`);
        if (code === 2) {
          assert.match(memory, /to_shared_memory_client_response_data \{\s*a_debug_message_10_response \{/);
        } else if (code === 3) {
          assert.match(memory, /ToSharedMemoryClientResponseData/);
        } else {
          // The shared-memory client response, its debug-message answer.
          assert.deepEqual(memory, [at.custom, 1, 0]);
        }
      }
      assert.equal(page.messages.length, 0);
      // Each silent request leaves one error record of its handler task, and no more.
      assert.equal(await host.records('plugin_r_face_kit_u_10_0_process_to_face_u_client_request error: no reply stored', 3), 3);
      assert.equal(await host.records('plugin_r_face_kit_b_10_0 process_to_face_b_client_request error: ', 3), 3);
      const calls = fs.readFileSync(callLog, 'utf8').split('\n').filter((l) => l.includes('_10_0_') || l.includes('_11_0_'));
      const count = (entry) => calls.filter((l) => l.includes(`${entry}(`)).length;
      assert.equal(count('trtc_adapter_10_0_process_to_live_tencent_client_request'), 3);
      assert.equal(count('command_hub_11_0_process_to_native_memory_client_request'), 3);
      assert.equal(count('face_kit_u_10_0_process_to_face_u_client_request'), 3);
      assert.equal(count('face_kit_b_10_0_process_to_face_b_client_request'), 3);
      assert.equal(calls.filter((l) => l.includes('room_canvas')).length, 0);
      await page.close();
    } catch (error) {
      error.message += `\nhub-role-host output:\n${host.out}`;
      throw error;
    } finally {
      host.child.kill('SIGKILL');
    }
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`unknown case ${name}`);
  process.exit(2);
}
cases[name]().then(() => process.exit(0), (error) => {
  console.error(error.stack || error);
  process.exit(1);
});
