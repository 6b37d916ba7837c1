'use strict';
// The downloader across processes: `node downloader_scenarios.js <case>` with STAGE_HOST
// (engine-host staged beside the fixture plug-ins and the real downloader plug-in), STAGE_ROOT,
// QUIC_FETCH_ONLINE_HOST (the start entry in a host of its own),
// HUB_ROLE_HOST, HUB_CLIENT, PROTO_ROOT and PROTOC, and for the download cases WWW (Caddy's
// files), HTTPS_PORT, CADDY_CA, FAULT_PORT (the fault server) and TARGETS (the allowed root).
// hub-role-host in the service-manager role hosts the hub; engine-host joins it as the downloader
// (client type 12); a `ws` client of the interface sends the downloader's commands and answers
// its progress requests. Exits 0 when every check holds; every process it started is killed at
// its end.

const assert = require('assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const { Peer, packetMessage } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));
const forms = require(path.join(process.env.HUB_CLIENT, 'schema_forms'));

const root = process.env.STAGE_ROOT;
const started = [];
// engine-host's record after the start entry has returned (the proxy's result: the entry ran);
// the entry's own failure is its error record before it.
const onlineResult = /plugin_r_quic_fetch_13_2_udp_client_check_self_online result: (-?\d+)/;
const onlineFailure = 'plugin_g_quic_fetch_13_2_udp_client_check_self_online error: ';

// A process whose standard output and error are collected in `out`.
function start(program, args, env = process.env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const proc = { child, out: '', listeners: [], exit: null };
  started.push(proc);
  const take = (chunk) => { proc.out += chunk.toString(); wake(proc); };
  child.stdout.on('data', take);
  child.stderr.on('data', take);
  child.once('exit', (code, signal) => { proc.exit = { code, signal }; wake(proc); });
  proc.until = async (pattern, ms = 20000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = pattern.exec(proc.out);
      if (found) return found;
      if (proc.exit) throw new Error(`${program} ended (${JSON.stringify(proc.exit)}) before ${pattern}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no ${pattern} within ${ms} ms`);
      await new Promise((resolve) => { proc.listeners.push(resolve); setTimeout(resolve, left); });
    }
  };
  proc.ended = async (ms) => {
    const deadline = Date.now() + ms;
    while (!proc.exit) {
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`${program} still running after ${ms} ms`);
      await new Promise((resolve) => { proc.listeners.push(resolve); setTimeout(resolve, left); });
    }
    return proc.exit;
  };
  return proc;
}

function wake(proc) { const l = proc.listeners; proc.listeners = []; l.forEach((f) => f()); }

function startHub() {
  // The downloader finds the hub through the port file in the log directory they share.
  return start(process.env.HUB_ROLE_HOST, ['--role=11', `--rooting-directory=${root}`,
    '--log-directory-suffix=downloader']);
}

function downloaderArguments(servicePid, watchedPid, extra = []) {
  return [`--rooting-directory=${root}`, '--log-directory-suffix=downloader',
    '--process-category=WebClientUdpDownloader', `--service-process-id=11:${servicePid}`,
    `--target-watching-process-id=${watchedPid}`, ...extra];
}

function startDownloader(servicePid, watchedPid, extra = []) {
  return start(process.env.STAGE_HOST, downloaderArguments(servicePid, watchedPid, extra));
}

// The start entry in a host of its own, which prints the entry's return value.
const entryReturned = /plugin_c_quic_fetch_13_2_udp_client_check_self_online returned: (-?\d+)/;
function startEntryHost(servicePid, watchedPid) {
  return start(process.env.QUIC_FETCH_ONLINE_HOST, downloaderArguments(servicePid, watchedPid));
}

function udpType(name) {
  return packetMessage().root.lookupType(`command.module_native.to_udp_client.command_to_udp_client.${name}`);
}

// Commands to client type 12 and their answers; packets of other contexts wait for their turn.
class Requester {
  constructor(peer, silent = false) {
    this.peer = peer; this.stash = []; this.sequence = 0; this.progress = []; this.silent = silent;
  }

  // Sends the `CommandToUdpClientRequest` object in the code (2 protocol buffers, 3 JSON text,
  // 4 compact binary); returns its context.
  send(command, code) {
    const context = `${this.peer.identity[1]}-${++this.sequence}`;
    this.write({
      context_id: context, code_enum_type_data: code, target_type_info: 12,
      to_target_data: { to_native_module_request_response_data: { to_udp_client_request_data: command } },
    });
    return context;
  }

  // One packet of this peer (its identity and address filled in) in the packet's code.
  write(packet) {
    this.peer.sendRaw(encodeIn({
      client_info: { client_type: this.peer.identity[0], client_id: this.peer.identity[1] },
      remote_info: { remote_type: 1, port_listening_data_info: { static_listening_port: this.peer.port } },
      ...packet,
    }));
  }

  // The packet under the context ({context, code, proto: the packet object}). Progress requests
  // that arrive meanwhile are kept in `progress` (with their raw bytes) and answered Success in
  // their own code unless the requester is `silent`.
  async answer(context, code, ms = 60000) {
    const deadline = Date.now() + ms;
    for (;;) {
      const at = this.stash.findIndex((p) => p.context === context);
      if (at >= 0) return this.stash.splice(at, 1)[0];
      const message = await this.peer.next(Math.max(1, deadline - Date.now()));
      const m = decodeAny(message.data);
      const progress = progressOf(m);
      if (!progress) {
        this.stash.push({ context: m.context_id, code: m.code_enum_type_data, proto: m });
        continue;
      }
      this.progress.push({ progress, code: m.code_enum_type_data, bytes: message.data });
      if (this.silent) continue;
      const success = { success_to_udp_caller_10_response: {} };
      const to_target_data = this.peer.identity[0] === 4
        ? { to_native_module_request_response_data: { to_electron_main_response_data: { a_download_file_process_10_response_data: success } } }
        : { to_electron_browser_response_data: { a_download_file_process_13_response_data: success } };
      this.write({ context_id: m.context_id, code_enum_type_data: m.code_enum_type_data,
        target_client_info: m.client_info, to_target_data });
    }
  }
}

// A hub packet object in its code's encoding.
function encodeIn(packet) {
  const M = packetMessage();
  if (packet.code_enum_type_data === 3) return Buffer.from(JSON.stringify(forms.toJson(M, packet)));
  if (packet.code_enum_type_data === 4) return forms.toCompact(M, packet);
  return Buffer.from(M.encode(M.fromObject(packet)).finish());
}

// A packet the hub delivered, in whichever code it came: JSON text starts with "{", protocol
// buffers with the sender's identity (field 1, length-delimited), anything else is compact (the
// sender's client type, 12 here, as four bytes).
function decodeAny(bytes) {
  const M = packetMessage();
  if (bytes[0] === 0x7b) return forms.fromJson(M, JSON.parse(bytes.toString('utf8')));
  if (bytes[0] === 0x0a) return M.toObject(M.decode(bytes), { longs: Number, enums: Number });
  return forms.fromCompact(M, bytes);
}

// Collects (and, unless silent, answers) progress until `done()` holds or `ms` pass.
Requester.prototype.collectUntil = async function collectUntil(done, ms) {
  const deadline = Date.now() + ms;
  while (!done() && Date.now() < deadline) {
    try { await this.answer(null, 0, Math.min(200, deadline - Date.now())); } catch (error) {
      if (!/no message within/.test(error.message)) throw error;
    }
  }
  assert.ok(done(), 'not collected in time');
};

// The progress request that a packet carries to the interface's main process or browser.
function progressOf(m) {
  const native = m.to_target_data.to_native_module_request_response_data;
  if (native && native.to_electron_main_request_data) return native.to_electron_main_request_data.a_download_file_process_10_request_data;
  const browser = m.to_target_data.to_electron_browser_request_data;
  if (browser) return browser.a_download_file_process_13_request_data;
  return null;
}

// The downloader's debug answer text out of a packet.
function debugAnswer(packet) {
  const data = packet.proto.to_target_data.to_native_module_request_response_data.to_udp_client_response_data;
  return data.a_debug_message_10_response_data.success_to_udp_client_10_response;
}

function sha256(file) { return crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex'); }

function sha256sum(file) { return execFileSync('sha256sum', [file]).toString().split(' ')[0]; }

// protoc's text form of one received hub packet.
function protocDecode(bytes) {
  return execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`,
    '--decode=web_socket.proto_packet_data.ProtoPacketData', 'proto_google_orrin/web_socket/proto_packet_data.proto'],
  { input: bytes }).toString();
}

function downloadSettings() {
  return [`--web-client-ca-file=${process.env.CADDY_CA}`, `--download-allowed-root=${process.env.TARGETS}`];
}

function downloadCommand(url, target, strategies = []) {
  return { a_download_file_to_disk_11_request_data: {
    target_url_path: url, target_disk_path: target, download_strategy_list: strategies } };
}

function downloadReply(packet) {
  return packet.proto.to_target_data.to_native_module_request_response_data.to_udp_client_response_data
    .a_download_file_to_disk_11_response_data;
}

// The progress of one download: sizes that never decrease, the last one marked last.
function expectProgress(progress, target) {
  assert.ok(progress.length >= 1, 'no progress');
  let size = 0;
  for (const p of progress) {
    assert.equal(p.progress.target_disk_process_path, target);
    assert.ok(p.progress.downloading_byte_size >= size, JSON.stringify(progress.map((q) => q.progress)));
    size = p.progress.downloading_byte_size;
  }
  assert.equal(progress[progress.length - 1].progress.is_last, true);
  assert.equal(progress.filter((p) => p.progress.is_last).length, 1);
}

// Every file of the downloader's log directory, joined.
function logText() {
  const logs = path.join(root, 'shared-file-system', 'virav-data-root', 'log', 'downloader');
  if (!fs.existsSync(logs)) return '';
  return fs.readdirSync(logs, { recursive: true }).map((name) => path.join(logs, name))
    .filter((full) => fs.statSync(full).isFile()).map((full) => fs.readFileSync(full, 'utf8')).join('\n');
}

async function onlineDownloader(extra = []) {
  const hub = startHub();
  const port = Number((await hub.until(/role hub port: (\d+)/))[1]);
  const downloader = startDownloader(hub.child.pid, hub.child.pid, extra);
  assert.equal((await downloader.until(onlineResult, 40000))[1], '0', downloader.out);
  assert.ok(!downloader.out.includes(onlineFailure), downloader.out);
  return { hub, port, downloader };
}

// The packet codes: protocol buffers, JSON text, compact binary.
const codes = [2, 3, 4];

const cases = {
  // Command 10 from the interface's main process and its browser extension, in codes 2, 3 and 4:
  // the echo with the build information, under the request's context and in its code.
  async 'debug-echo'() {
    const { port } = await onlineDownloader();
    for (const type of [4, 2]) {
      const peer = await Peer.open(port, type, `downloader-scenario-${type}`);
      const requester = new Requester(peer);
      for (const code of codes) {
        const text = `hello ${type} in ${code}`;
        const context = requester.send({ a_debug_message_10_request_data: { debug_message: text } }, code);
        const packet = await requester.answer(context, code);
        assert.equal(packet.code, code);
        const success = debugAnswer(packet);
        assert.equal(success.debug_append_message, `append debug message from udp client: ${text}`);
        assert.ok(success.proto_build_info, JSON.stringify(success));
      }
      peer.ws.close();
    }
  },

  // Command 11 from the interface's main process (type 4) and its browser extension (type 2) in
  // codes 2, 3 and 4, in both forms of sending progress: the progress in the requester's own
  // command set and in the command's code, then Success in that code and the file. The URL's
  // token reaches no record of the downloader.
  async 'download-with-progress'() {
    const file = path.join(process.env.WWW, 'payload.bin');
    for (const form of [[], ['--feature-future-method=SyncBlockingLaunchFFI']]) {
      const { port, downloader } = await onlineDownloader([...downloadSettings(), '--log-level=trace', ...form]);
      for (const type of [4, 2]) {
        const peer = await Peer.open(port, type, `downloader-scenario-${type}`);
        for (const code of codes) {
          const requester = new Requester(peer);
          requester.sequence = code * 100;
          const target = path.join(process.env.TARGETS, `${type}-${code}-${form.length}`, 'payload.bin');
          const url = `https://127.0.0.1:${process.env.HTTPS_PORT}/payload.bin?token=tok-secret-78`;
          const packet = await requester.answer(requester.send(downloadCommand(url, target), code), code);
          assert.equal(packet.code, code);
          const reply = downloadReply(packet);
          assert.ok(reply.success_to_udp_client_11_response, JSON.stringify(reply));
          assert.equal(sha256sum(target), sha256(file));
          // The last progress request may come after the answer.
          await requester.collectUntil(() => requester.progress.some((p) => p.progress.is_last), 10000);
          expectProgress(requester.progress, target);
          for (const p of requester.progress) assert.equal(p.code, code);
          if (code === 2) {
            const text = protocDecode(requester.progress[0].bytes);
            assert.ok(text.includes(type === 4 ? 'a_download_file_process_10_request_data' : 'a_download_file_process_13_request_data'), text);
          }
        }
        peer.ws.close();
      }
      const logs = logText();
      assert.ok(logs.includes('process_to_udp_client_request: '), 'no request record');
      assert.ok(!logs.includes('tok-secret-78'), 'the token is in a log file');
      assert.ok(!downloader.out.includes('tok-secret-78'), downloader.out);
      started.forEach((p) => p.child.kill('SIGKILL'));
      started.length = 0;
    }
  },

  // Command 12 while a slow command 11 runs, from types 4 and 2 in codes 2, 3 and 4: Success,
  // the download answers CancelTaskSuccess and its file is gone.
  async 'cancel-slow-download'() {
    const { port } = await onlineDownloader(downloadSettings());
    for (const type of [4, 2]) {
      const peer = await Peer.open(port, type, `downloader-scenario-cancel-${type}`);
      for (const code of codes) {
        const requester = new Requester(peer);
        requester.sequence = code * 100;
        const target = path.join(process.env.TARGETS, `cancel-${type}-${code}`, 'slow.bin');
        const url = `http://127.0.0.1:${process.env.FAULT_PORT}/trickle?chunk=1000&count=300&ms=100`;
        const download = requester.send(downloadCommand(url, target, [{ tcp_data_strategy: {} }]), code);
        const deadline = Date.now() + 20000;
        while (!fs.existsSync(target) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
        assert.ok(fs.existsSync(target), 'the download never opened its file');
        const cancel = requester.send({ a_cancel_download_task_12_request_data: { target_cancel_disk_path: target } }, code);
        const answered = await requester.answer(cancel, code);
        assert.equal(answered.code, code);
        const cancelled = answered.proto.to_target_data.to_native_module_request_response_data
          .to_udp_client_response_data.a_cancel_download_task_12_response_data;
        assert.ok(cancelled.success_to_udp_client_12_response, JSON.stringify(cancelled));
        const ended = await requester.answer(download, code);
        assert.equal(ended.code, code);
        const reply = downloadReply(ended);
        assert.ok(reply.failed_to_udp_client_11_response, JSON.stringify(reply));
        assert.equal(reply.failed_to_udp_client_11_response.failed_data_reason, 13);
        assert.ok(!fs.existsSync(target), 'the cancelled file is still there');
      }
      peer.ws.close();
    }
  },

  // A requester of client type 0 has no command set for progress: none is sent, the failures are
  // recorded and the download succeeds.
  async 'requester-without-progress'() {
    const { port } = await onlineDownloader(downloadSettings());
    const peer = await Peer.open(port, 0, 'downloader-scenario-unknown');
    const requester = new Requester(peer);
    const target = path.join(process.env.TARGETS, 'unknown', 'payload.bin');
    const url = `https://127.0.0.1:${process.env.HTTPS_PORT}/payload.bin`;
    const reply = downloadReply(await requester.answer(requester.send(downloadCommand(url, target), 2), 2));
    assert.ok(reply.success_to_udp_client_11_response, JSON.stringify(reply));
    assert.equal(sha256sum(target), sha256(path.join(process.env.WWW, 'payload.bin')));
    assert.equal(requester.progress.length, 0);
    const deadline = Date.now() + 5000;
    while (!logText().includes('process_notify_closure error: ') && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(logText().includes('process_notify_closure error: '), logText());
  },

  // A requester that never answers the progress requests, in both forms of sending them: the
  // download still ends with Success and its file, each request gives up at the one-second
  // deadline, and the replies pending in the downloader (recorded after each settled request)
  // never pass the notice loop's and the final notice's one each, and are none at the end.
  async 'silent-requester'() {
    for (const form of [[], ['--feature-future-method=SyncBlockingLaunchFFI']]) {
      const { port } = await onlineDownloader([...downloadSettings(), '--log-level=debug',
        '--web-socket-request-deadline-sec=1', ...form]);
      const peer = await Peer.open(port, 4, 'downloader-scenario-silent');
      const requester = new Requester(peer, true);
      const target = path.join(process.env.TARGETS, `silent-${form.length}`, 'slow.bin');
      const url = `http://127.0.0.1:${process.env.FAULT_PORT}/trickle?chunk=4000&count=40&ms=100`;
      const packet = await requester.answer(requester.send(downloadCommand(url, target, [{ tcp_data_strategy: {} }]), 2), 2);
      const reply = downloadReply(packet);
      assert.ok(reply.success_to_udp_client_11_response, JSON.stringify(reply));
      assert.equal(fs.statSync(target).size, 4000 * 40);
      assert.ok(requester.progress.length >= 2, `${requester.progress.length} progress requests`);
      // The last progress request, then its deadline and a margin: every request has settled
      // and the last record shows none pending (waited for, within a bound, on a loaded machine).
      await requester.collectUntil(() => requester.progress.some((p) => p.progress.is_last), 10000);
      const lastAt = Date.now();
      const settled = /progress request settled, replies pending: (\d+)/g;
      const records = () => [...logText().matchAll(settled)].map((m) => Number(m[1]));
      const deadline = lastAt + 15000;
      while (Date.now() < deadline) {
        const now = records();
        if (Date.now() - lastAt >= 1500 && now.length >= 2 && now[now.length - 1] === 0) break;
        await new Promise((r) => setTimeout(r, 100));
      }
      const seen = records();
      assert.ok(seen.length >= 2, JSON.stringify(seen));
      assert.ok(Math.max(...seen) <= 1, JSON.stringify(seen));
      assert.equal(seen[seen.length - 1], 0, JSON.stringify(seen));
      started.forEach((p) => p.child.kill('SIGKILL'));
      started.length = 0;
      fs.rmSync(path.join(root, 'shared-file-system', 'virav-data-root', 'log', 'downloader'), { recursive: true, force: true });
    }
  },

  // The start entry returns 0 once the hub lists the downloader.
  async 'online-entry-returns'() {
    const hub = startHub();
    await hub.until(/role hub port: (\d+)/);
    const host = startEntryHost(hub.child.pid, hub.child.pid);
    assert.equal((await host.until(entryReturned, 40000))[1], '0', host.out);
  },

  // Without a hub the online check uses up its six attempts and the start entry returns -1 (in
  // a host of its own); engine-host waits on.
  async 'online-without-hub'() {
    const downloader = startDownloader(process.pid, process.pid);
    const host = startEntryHost(process.pid, process.pid);
    const begun = Date.now();
    assert.equal((await host.until(entryReturned, 60000))[1], '-1', host.out);
    assert.ok(Date.now() - begun >= 30000, `the entry returned after ${Date.now() - begun} ms`);
    await downloader.until(onlineResult, 60000);
    assert.ok(Date.now() - begun >= 30000, `gave up after ${Date.now() - begun} ms`);
    assert.ok(downloader.out.includes(onlineFailure), downloader.out);
    assert.ok(downloader.out.includes('reach max count: 6'), downloader.out);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(downloader.exit, null);
  },

  // The watched process ends: the downloader ends with status 0.
  async 'watched-process-ends'() {
    const hub = startHub();
    await hub.until(/role hub port: (\d+)/);
    const watched = start('/bin/sleep', ['600']);
    const downloader = startDownloader(hub.child.pid, watched.child.pid);
    assert.equal((await downloader.until(onlineResult, 40000))[1], '0');
    assert.ok(!downloader.out.includes(onlineFailure), downloader.out);
    watched.child.kill('SIGKILL');
    const exit = await downloader.ended(40000);
    assert.deepEqual(exit, { code: 0, signal: null }, downloader.out);
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error(`unknown case ${name}`);
  process.exit(2);
}
cases[name]().then(() => {
  started.forEach((p) => p.child.kill('SIGKILL'));
  process.exit(0);
}, (error) => {
  console.error(error.stack || error);
  // The outputs go to files of the stage (kept after a failure): too long for one pipe write.
  started.forEach((p, i) => {
    const file = path.join(path.dirname(process.env.STAGE_HOST), `output-${i}-${path.basename(p.child.spawnfile)}.txt`);
    fs.writeFileSync(file, p.out);
    console.error(`${p.child.spawnfile} output: ${file}`);
    p.child.kill('SIGKILL');
  });
  process.exitCode = 1;
});
