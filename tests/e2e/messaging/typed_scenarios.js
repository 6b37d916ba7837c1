'use strict';
// The service keeper's typed requests across processes: `node typed_scenarios.js <case>` with
// TYPED_ROLE_HOST (hub-role-host beside the service keeper and the downloader stand-in),
// BARE_ROLE_HOST (hub-role-host without them), PROTO_ROOT, PROTOC and VIRAV_DATA_ROOT. The
// service-manager role waits until the downloader role of the second process is online at its
// hub, runs the five typed requests and prints their typed answers; the stand-in answers the
// downloader's requests in turn with the bytes of the case's plan. Exits 0 when every check holds.

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const roles = require('./role_process');

const root = process.env.VIRAV_DATA_ROOT;
const udpEntry = 'quic_fetch_11_0_process_to_udp_client_request';
const udpSet = 'command.module_native.to_udp_client.command_to_udp_client';
const udpProto = 'proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.proto';
const members = ['service manager debug message', 'service manager launch process',
  'downloader debug message', 'downloader download file to disk', 'downloader cancel download task'];

function protoc(mode, type, input) {
  return execFileSync(process.env.PROTOC, [`--proto_path=${process.env.PROTO_ROOT}`, `--${mode}=${type}`, udpProto],
    { input });
}

// A downloader answer, from its text form, as hex.
function udpAnswer(text) {
  return protoc('encode', `${udpSet}.CommandToUdpClientResponse`, text).toString('hex');
}

const buildInfo = 'proto_build_info { proto_build_time_stamp: "p" compiled_time_stamp_from_binary: "c" ' +
  'native_build_info { compiled_time_stamp_from_binary: "c" compiled_target_string: "t" } }';
const answers = {
  debug: udpAnswer(`a_debug_message_10_response_data { success_to_udp_client_10_response { ${buildInfo} ` +
    'debug_append_message: "the downloader heard you" } }'),
  download: udpAnswer('a_download_file_to_disk_11_response_data { success_to_udp_client_11_response { ' +
    'target_disk_success_path: "downloads/typed.bin" } }'),
  cancel: udpAnswer('a_cancel_download_task_12_response_data { success_to_udp_client_12_response { ' +
    'target_disk_cancel_success_path: "downloads/cancelled.bin" } }'),
  downloadFailed: udpAnswer('a_download_file_to_disk_11_response_data { failed_to_udp_client_11_response { ' +
    'error_message: "disk is full" failed_data_reason: DownloadFailed } }'),
};

// Each member's typed line in the output (and what follows it up to the next member's).
function memberLines(out) {
  const lines = {};
  for (const member of members) {
    const found = new RegExp(`typed ${member}(?<error> error)?: (?<text>[^]*?)(?=\ntyped |$)`).exec(out);
    assert.ok(found, `no answer of ${member}`);
    lines[member] = { error: Boolean(found.groups.error), text: found.groups.text };
  }
  return lines;
}

// The service-manager role and the downloader role joined to its hub; the service manager's typed
// lines, by member, once all five are there.
async function typedLines(replies, setting) {
  const callLog = path.join(root, 'calls.log');
  const env = { ...process.env, VIRAV_FIXTURE_CALL_LOG: callLog,
    VIRAV_FIXTURE_PLAN: `${udpEntry}=reply-in-turn:${replies.join(':')}` };
  const extra = setting ? [`--feature-future-method=${setting}`] : [];
  const manager = roles.start(process.env.TYPED_ROLE_HOST,
    ['--role=11', '--check-online=12', '--typed-requests', ...extra], env);
  const port = (await manager.until(/role hub port: (\d+)/))[1];
  const downloader = roles.start(process.env.TYPED_ROLE_HOST,
    ['--role=12', `--service-process-id=11:${manager.child.pid}`], env);
  assert.equal((await downloader.until(/role hub port: (\d+)/))[1], port);
  // One line for the online check, one for the typed requests.
  manager.child.stdin.write('check\ntyped\n');
  await manager.until(/check online: /);
  await manager.until(/typed downloader cancel download task( error)?: /, 30000);
  const lines = memberLines(manager.out);
  const calls = fs.readFileSync(callLog, 'utf8').split('\n').filter((l) => l.includes(udpEntry));
  return { lines, calls };
}

function expectSuccess(line, ...parts) {
  assert.equal(line.error, false, line.text);
  for (const part of parts) assert.ok(line.text.includes(part), `${part} not in ${line.text}`);
}

function expectError(line, ...parts) {
  assert.equal(line.error, true, line.text);
  for (const part of parts) assert.ok(line.text.includes(part), `${part} not in ${line.text}`);
}

// The service keeper's own answers, in both forms: its debug echo, and a launch it refuses,
// whose failure text the error keeps.
function expectServiceManager(lines) {
  expectSuccess(lines['service manager debug message'],
    'append debug message from native client: typed request to the service manager');
  expectError(lines['service manager launch process'],
    'target type: ToServiceManager11LaunchProcessResponseSuccess, to_data_field_value not support yet, ' +
      'source type: ToServiceManagerResponseEitherStateData11',
    'launch process failed: ', 'WebClientServiceManager should not child spawned');
}

const cases = {
  async 'typed-answers'() {
    const { lines, calls } = await typedLines([answers.debug, answers.download, answers.cancel]);
    expectServiceManager(lines);
    expectSuccess(lines['downloader debug message'], 'the downloader heard you');
    expectSuccess(lines['downloader download file to disk'], 'downloads/typed.bin');
    expectSuccess(lines['downloader cancel download task'], 'downloads/cancelled.bin');
    // The stand-in got each request once, from client type 11 in the JSON code 3, in order.
    const requests = calls.filter((l) => l.includes(' request '));
    assert.equal(requests.length, 3, calls.join('\n'));
    assert.equal(calls.filter((l) => l.includes(`${udpEntry}(set,`) && l.endsWith(',11,3,set,set)')).length, 3,
      calls.join('\n'));
    const decoded = requests.map((l) => protoc('decode', `${udpSet}.CommandToUdpClientRequest`,
      Buffer.from(l.split(' request ')[1], 'hex')).toString());
    assert.match(decoded[0], /a_debug_message_10_request_data \{\s*debug_message: "typed request to the downloader"/);
    assert.match(decoded[1], /a_download_file_to_disk_11_request_data \{\s*target_url_path: "https:\/\/127.0.0.1\/typed.bin"/);
    assert.match(decoded[2], /a_cancel_download_task_12_request_data \{\s*target_cancel_disk_path: "typed.bin"/);
  },

  // In the blocking form: another command's answer, a failure that keeps its reason, and an
  // empty answer, which the codec reads as the set's first command with its defaults.
  async 'typed-errors'() {
    const { lines } = await typedLines([answers.download, answers.downloadFailed, ''], 'SyncBlockingLaunchFFI');
    expectServiceManager(lines);
    expectError(lines['downloader debug message'],
      'target type: ToUdpClient10DebugMessageResponse, to_data_field_value not support yet, ' +
        'source type: ToUdpClientResponseEitherData');
    expectError(lines['downloader download file to disk'],
      'target type: ToUdpClient11DownloadFileToDiskResponseSuccess, to_data_field_value not support yet, ' +
        'source type: ToUdpClientResponseEitherStateData11',
      'disk is full');
    expectError(lines['downloader cancel download task'],
      'target type: ToUdpClient12CancelDownloadTaskResponse, to_data_field_value not support yet, ' +
        'source type: ToUdpClientResponseEitherData');
  },

  // No service keeper beside the program: every request fails with the proxy's -1 in the form
  // the setting chose, without waiting for any peer.
  async 'typed-without-keeper'() {
    for (const setting of ['SyncFutureLaunchFFI', 'SyncBlockingLaunchFFI']) {
      const manager = roles.start(process.env.BARE_ROLE_HOST,
        ['--role=11', '--typed-requests', `--feature-future-method=${setting}`]);
      await manager.until(/role started/);
      manager.child.stdin.write('typed\n');
      await manager.until(/typed downloader cancel download task( error)?: /);
      const lines = memberLines(manager.out);
      for (const member of members) {
        expectError(lines[member], `${setting} error: -1`);
        assert.match(lines[member].text, /typed_request_ffi\.cpp:\d+, /);
      }
      manager.child.kill('SIGKILL');
    }
  },
};

roles.runCase(cases, process.argv[2]);
