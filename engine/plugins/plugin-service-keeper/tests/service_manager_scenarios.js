'use strict';
// The service manager across processes: `node service_manager_scenarios.js <case>` with
// STAGE_HOST (engine-host staged beside the fixture plug-ins, the real service keeper and
// single-instance plug-ins and the downloader double), STAGE_ROOT, FIXTURE_CALL_LOG,
// QUIC_FETCH_LOG, HUB_CLIENT and PROTO_ROOT. A case starts engine-host in role 11, joins the
// service manager's hub as a `ws` client of the interface's main process (type 4) when it sends
// requests itself, and exits 0 when every check holds. Every process it started, children of the
// service manager included, is killed at its end.

const assert = require('assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');
const { Peer } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));
const { Requester, serviceLaunchAnswer } = require(path.join(process.env.HUB_CLIENT, 'service_manager_client'));

const host = process.env.STAGE_HOST;
const root = process.env.STAGE_ROOT;
const callLog = process.env.FIXTURE_CALL_LOG;
const fetchLog = process.env.QUIC_FETCH_LOG;
const logDirectory = path.join(root, 'shared-file-system', 'virav-data-root', 'log', 'keeper');
const liveEngine = 'WebClientVidozTencentVolcanoFaceEngineLive';
const started = [];

function readText(file) { return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : ''; }
function count(text, part) { return text.split(part).length - 1; }

// Resolves once `check()` holds, asked whenever `subscribe` reports a change and at the latest
// every 100 ms (for files that other processes write); fails after the deadline.
async function until(check, what, ms = 20000, subscribe = null) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = check();
    if (value) return value;
    const left = deadline - Date.now();
    if (left <= 0) throw new Error(`no ${what} within ${ms} ms`);
    await new Promise((resolve) => {
      const timer = setTimeout(resolve, Math.min(left, 100));
      if (subscribe) subscribe(() => { clearTimeout(timer); resolve(); });
    });
  }
}

// engine-host in role 11 with the case's plans; its output (standard output and error) in `out`.
function startKeeper(args, { plan = '', fetchPlan = '' } = {}) {
  const child = spawn(host, [`--rooting-directory=${root}`, '--log-directory-suffix=keeper',
    '--process-category=WebClientServiceManager', ...args], {
    env: { ...process.env, VIRAV_FIXTURE_CALL_LOG: callLog, VIRAV_FIXTURE_PLAN: plan,
      QUIC_FETCH_DOUBLE_LOG: fetchLog, QUIC_FETCH_DOUBLE_PLAN: fetchPlan },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const keeper = { child, out: '', listeners: [] };
  started.push(keeper);
  const take = (chunk) => {
    keeper.out += chunk.toString();
    const l = keeper.listeners; keeper.listeners = []; l.forEach((f) => f());
  };
  child.stdout.on('data', take);
  child.stderr.on('data', take);
  keeper.until = (check, what, ms) => until(() => check(keeper.out), what, ms, (f) => keeper.listeners.push(f));
  return keeper;
}

// The launch answer between the tags, read from hexadecimal JSON.
function launchAnswer(keeper) {
  return keeper.until(serviceLaunchAnswer, 'launch answer');
}

function launchedPid(answer) {
  assert.ok(answer.success_to_service_manager_11_response, JSON.stringify(answer));
  return answer.success_to_service_manager_11_response.launched_process_id;
}

function launchFailure(answer) {
  assert.ok(answer.failed_to_service_manager_11_response, JSON.stringify(answer));
  return answer.failed_to_service_manager_11_response.error_message;
}

function commandLine(pid) {
  return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').slice(0, -1);
}

function childrenOf(pid) {
  const children = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) children.push(Number(entry));
    } catch (error) { /* ended meanwhile */ }
  }
  return children;
}

function processState(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ')[0];
  } catch (error) { return 'gone'; }
}

function socketsOf(pid) {
  const sockets = new Set();
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    try {
      const target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
      if (target.startsWith('socket:')) sockets.add(target);
    } catch (error) { /* closed meanwhile */ }
  }
  return sockets;
}

function calls() { return readText(callLog); }
function fetches() { return readText(fetchLog); }

// The command line of a child: the program, the four inherited settings, the category, the
// request's arguments, the watch argument and, for the downloader and the warm-up, the service.
function expectCommandLine(pid, keeperPid, category, args, service) {
  const line = commandLine(pid);
  const expected = [fs.realpathSync(host)];
  assert.match(line[1], /^--console-log=/, line.join(' '));
  expected.push(line[1], '--log-directory-suffix=keeper', '--log-level=info', `--rooting-directory=${root}`,
    `--process-category=${category}`, ...args, `--target-watching-process-id=${keeperPid}`);
  if (service) expected.push(`--service-process-id=11:${keeperPid}`);
  assert.deepEqual(line, expected);
}

const cases = {
  // Launches of every kind through the hub, with their answers and their children.
  async 'launch-requests'() {
    const keeper = startKeeper(['--log-level=info'], {
      plan: 'command_hub_13_0_live_engine_check_self_online=write:4000000;' +
        'window_pump_40_3_manager_block_local_render=block:60000;' +
        'window_pump_25_1_generate_texture_id=block:1500',
    });
    const answer = await launchAnswer(keeper);
    const keeperPid = answer.service_socket_process_id;
    const peer = await Peer.open(answer.current_web_socket_listening_port, 4, 'service-keeper-scenario');
    const requester = new Requester(peer);

    const engine = launchedPid(await requester.launch(0, ['--scenario-marker=live']));
    expectCommandLine(engine, keeperPid, liveEngine, ['--scenario-marker=live'], false);
    assert.match(launchFailure(await requester.launch(0)),
      new RegExp(`category process already launched: ${liveEngine}, process id: ${engine}`));

    for (const [type, name] of [[11, 'WebClientServiceManager'], [1, 'WebClientVideoRenderWebpage'],
      [99, 'WebClientUnknown']]) {
      assert.match(launchFailure(await requester.launch(type)), new RegExp(`launch process failed: [^]*${name} should not child spawned`));
    }
    const before = childrenOf(keeperPid).sort();
    for (const key of ['crash-passer', 'target-watching-process-id', 'service-process-id']) {
      assert.match(launchFailure(await requester.launch(12, ['--log-level=debug', `--${key}=1`])),
        new RegExp(`launch argument sets ${key}`));
    }
    assert.deepEqual(childrenOf(keeperPid).sort(), before);

    const debug = await requester.answer(requester.send({ a_debug_message_10_request_data: { debug_message: 'hello' } }));
    assert.match(debug.a_debug_message_10_response_data.success_to_service_manager_10_response.debug_append_message,
      /append debug message from native client: hello/);

    const downloader = launchedPid(await requester.launch(12, ['--scenario-marker=downloader']));
    assert.match(fetches(), new RegExp(`^${downloader} online started$`, 'm'));
    expectCommandLine(downloader, keeperPid, 'WebClientUdpDownloader', ['--scenario-marker=downloader'], true);

    const warmStart = Date.now();
    const warm = launchedPid(await requester.launch(100));
    assert.ok(Date.now() - warmStart >= 1500);
    assert.equal(processState(warm), 'gone');
    assert.match(calls(), new RegExp(`^${warm} window_pump_25_1_generate_texture_id\\(null\\)$`, 'm'));
    await keeper.until((out) => out.includes(`warm engine WebClientWarmEngineLive process id: ${warm} exit: 0`),
      'warm-up exit record');

    // The live engine wrote megabytes to its console and went on: nothing blocked or ended it.
    await until(() => calls().includes(`${engine} window_pump_40_3_manager_block_local_render()`), 'the engine past its output');
    assert.match(calls(), new RegExp(`^${engine} command_hub_13_0_live_engine_check_self_online wrote 4000000$`, 'm'));
    assert.match(processState(engine), /^[RS]$/);
    const shared = [...socketsOf(engine)].filter((s) => socketsOf(keeperPid).has(s));
    assert.deepEqual(shared, [], 'the live engine holds sockets of the service manager');

    // Its exit frees the category: nobody takes its exit code any more, which the wait task's
    // one error record says.
    process.kill(engine, 'SIGKILL');
    await keeper.until((out) => out.includes('code send error: None'), 'the exit code without receiver');
    launchedPid(await requester.launch(0));
    assert.equal(count(keeper.out, 'code send error: '), 1);
  },

  // A request without a command is answered with nothing and leaves one error record, which
  // names the missing choice; the debug message sent after it is the only packet that comes back.
  async 'empty-request'() {
    const keeper = startKeeper(['--log-level=info']);
    const answer = await launchAnswer(keeper);
    const peer = await Peer.open(answer.current_web_socket_listening_port, 4, 'service-keeper-scenario');
    const requester = new Requester(peer);
    const missing = 'Option<ToServiceManagerEitherDataRequest> value_unwrap_position is empty';
    const empty = requester.send({});
    await keeper.until((out) => out.includes(missing), 'the record of the empty request');
    const debug = await requester.answer(requester.send({ a_debug_message_10_request_data: { debug_message: 'after' } }));
    assert.match(debug.a_debug_message_10_response_data.success_to_service_manager_10_response.debug_append_message,
      /append debug message from native client: after/);
    assert.deepEqual(requester.stash.map((p) => p.context_id), [], `packets besides the answer (the empty request's is ${empty})`);
    assert.equal(count(keeper.out, missing), 1, keeper.out);
  },

  // A warm-up ended by a signal is answered after its end, its exit code logged as none.
  async 'warm-up-signal'() {
    const keeper = startKeeper(['--log-level=info'], { plan: 'window_pump_25_1_generate_texture_id=block:60000' });
    const answer = await launchAnswer(keeper);
    const peer = await Peer.open(answer.current_web_socket_listening_port, 4, 'service-keeper-scenario');
    const requester = new Requester(peer);
    const context = requester.send({ a_launch_process_11_request_data: { process_client_type_enum_data: 100 } });
    const warm = await until(() => {
      const found = /^(\d+) window_pump_25_1_generate_texture_id\(null\)$/m.exec(calls());
      return found && Number(found[1]);
    }, 'the warm-up blocked');
    expectCommandLine(warm, answer.service_socket_process_id, 'WebClientWarmEngineLive', [], true);
    process.kill(warm, 'SIGKILL');
    const reply = await requester.answer(context);
    assert.equal(launchedPid(reply.a_launch_process_11_response_data), warm);
    await keeper.until((out) => out.includes(`warm engine WebClientWarmEngineLive process id: ${warm} exit: None`),
      'warm-up exit record');
  },
};

// The download exercise of feature 500 against a loopback HTTP server, in the form given; the
// first download of B is held by the double until its cancellation, the second is served.
async function downloadExercise(extra, examples) {
  const files = { '/a.zip': 'archive A', '/b%20setup.exe': 'installer B', '/c.zip': 'archive C' };
  const server = http.createServer((request, response) => {
    const body = files[request.url];
    response.writeHead(body ? 200 : 404);
    response.end(body || '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  const keeper = startKeeper(['--log-level=debug', `--feature-flag=${Array(examples).fill(500).join(';')}`,
    `--example-manager-udp-client=a=${base}/a.zip;b=${base}/b%20setup.exe;c=${base}/c.zip;cycles=2`, ...extra],
  { fetchPlan: 'hold:b%20setup:1' });
  const answer = await launchAnswer(keeper);
  const keeperPid = answer.service_socket_process_id;
  const success = 'receive response, ToUdpClient11DownloadFileToDiskResponseSuccess';
  // Cycle 1: A, B alone and C (its race is the cancel's); cycle 2: A, the race's B, B and C.
  await keeper.until((out) => count(out, success) >= 7 && count(out, 'select result: ') >= 2, 'two cycles', 40000);
  server.close();

  const downloaders = childrenOf(keeperPid).filter((pid) => commandLine(pid).includes('--process-category=WebClientUdpDownloader'));
  assert.equal(downloaders.length, 1);
  if (examples > 1) assert.match(keeper.out, /category process already launched: WebClientUdpDownloader, process id: /);
  // The service manager's own requests came back through the hub to its command set.
  assert.match(keeper.out, /append debug message from native client: some_message_to_service_manager/);
  assert.match(keeper.out, /receive response, ToServiceManager11LaunchProcessResponseSuccess::<0x[0-9A-F]+>/);
  const log = fetches();
  assert.equal(count(log, ' debug some_message_to_udp_client'), 2, log);
  assert.equal(count(log, ` download ${base}/a.zip `), 2, log);
  assert.equal(count(log, ` download ${base}/b%20setup.exe `), 4, log);
  assert.equal(count(log, ` download ${base}/c.zip `), 2, log);
  // Only the held B was cancelled; the served one won its race before the cancel was due.
  assert.equal(count(log, ' cancel '), 1, log);
  assert.match(log, new RegExp(` cancelled ${path.join(logDirectory, 'b%20setup.exe').replace(/[.%]/g, '\\$&')}`));
  assert.equal(count(keeper.out, 'receive response, ToUdpClient12CancelDownloadTaskResponseSuccess'), 1);
  for (const result of keeper.out.match(/select result: [^\n]*/g)) assert.match(result, /select result: Ok\(\(\)\)/);
  for (const [name, body] of Object.entries(files))
    assert.equal(fs.readFileSync(path.join(logDirectory, name.slice(1)), 'utf8'), body);
}

cases['download-exercise-future'] = () => downloadExercise([], 1);
cases['download-exercise-blocking-twice'] = () => downloadExercise(['--feature-future-method=SyncBlockingLaunchFFI'], 2);

function killAll() {
  for (const { child } of started) {
    for (const pid of childrenOf(child.pid)) { try { process.kill(pid, 'SIGKILL'); } catch (error) { /* gone */ } }
    child.kill('SIGKILL');
  }
}

const name = process.argv[2];
if (!cases[name]) {
  console.error(`unknown case ${name}`);
  process.exit(2);
}
cases[name]().then(() => { killAll(); process.exit(0); }, (error) => {
  console.error(error.stack || error);
  started.forEach((keeper) => console.error(`service manager output:\n${keeper.out}`));
  console.error(`fixture calls:\n${calls()}\ndownloader double:\n${fetches()}`);
  killAll();
  process.exit(1);
});
