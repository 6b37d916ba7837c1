// The interface's process of a class day (started by class-day.mjs with the run's description):
// it starts the room service with one stand-in peer per adapter in its room, then engine-host as
// the service manager (client type 11), whose hub it joins as the interface's main process; it
// has the service manager launch the live engine (command 11) and joins the engine's hub as the
// interface and as the video page; it holds each adapter's class, writes each peer's last frame
// as a PNG file into the run folder, and dismisses: the service manager is ended, the live engine
// ends through its watchdog, and every process started has exited. Each step's lines go to the
// parent process, which prints them; a step that fails names what it waited for and the file to
// read, and every process of the run is ended.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { writePng } from './frame-watch.mjs';
import { Program, describeStatus, processState, programsOfRoot, segmentsOf } from './run-processes.mjs';
import { Report, Waited, shown, until } from './run-steps.mjs';
import { tencentClass, tencentPeer } from './tencent-class.mjs';
import { VideoPage } from './video-page.mjs';
import { vidozClass, vidozPeer } from './vidoz-class.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
process.env.PROTO_ROOT = path.join(repo, 'common-library-data/library-data-vudo-component-google-proto/proto');
const require = createRequire(import.meta.url);
const { Peer } = require('../../packages/hub-client/hub_peer');
const { LiveEngineClient } = require('../../packages/hub-client/live_engine_client');
const { Requester, serviceLaunchAnswer } = require('../../packages/hub-client/service_manager_client');

const { build, root, suffix, folder, seconds } = JSON.parse(process.argv[2]);
const bin = path.join(build, 'bin');
const engineHost = path.join(bin, 'engine-host');
const logDirectory = path.join(root, 'shared-file-system', 'virav-data-root', 'log', suffix);
// The room service's socket lives in a short directory of its own: a UNIX socket path has at most
// 107 bytes, which a deep build folder would exceed.
const rooms = fs.mkdtempSync(path.join(os.tmpdir(), 'class-day-rooms-'));
const roomEnv = { ...process.env, TRTC_ROOM_SERVICE_DIR: rooms, VIDOZ_CHANNEL_SERVICE_DIR: rooms };

// A message to the report process, while it is there.
const say = (message) => new Promise((resolve) => (process.connected ? process.send(message, resolve) : resolve()));
const report = new Report((line) => say({ line }));
const programs = [];
let enginePid = null;

function start(name, program, args, extra = {}) {
  const started = new Program(name, path.join(bin, program), args, { folder, env: roomEnv, ...extra });
  programs.push(started);
  say({ started: started.pid });
  return started;
}

// The log file of engine-host `pid` (of one of its libraries, when named) in the run's log
// directory, or the directory while the file is not there.
function logOf(pid, library = '') {
  const prefix = library ? `exec.engine-host.${pid}.lib${library}-` : `exec.engine-host.${pid}.log.`;
  const found = fs.existsSync(logDirectory) && fs.readdirSync(logDirectory).find((f) => f.startsWith(prefix));
  return found ? path.join(logDirectory, found) : logDirectory;
}

// A failed wait of the hub code as a wait of the run.
async function waiting(what, log, body) {
  try {
    return await body();
  } catch (error) {
    if (error instanceof Waited) throw error;
    throw new Waited(`${what} (${error.message})`, log());
  }
}

async function classDay() {
  const addon = require(path.join(bin, 'plugin-frame-reader.node'));
  addon.m_closure_alloc_reader_manager(root, suffix, 'info', false);

  const roomService = start('room-service', 'loopback_room_service', [rooms]);
  // The peers' cameras begin at the frame that a camera started at the epoch would show now, so
  // that no two runs read the same frames.
  const first = String(Math.floor(Date.now() / 66) % 2 ** 30);
  const cameraEnv = { ...roomEnv, TRTC_CAMERA_FIRST_FRAME: first, VIDOZ_CAMERA_FIRST_FRAME: first };
  const peers = [tencentPeer, vidozPeer].map((p) => ({ ...p,
    program: start(p.name, p.program, p.args, { stdin: 'pipe', env: cameraEnv }) }));
  await report.step('rooms', async () => {
    await roomService.until((out) => out.includes('listening '), 'the room service listening');
    for (const peer of peers) await peer.program.until((out) => peer.seated.test(out), `${peer.what} seated`);
    return [`loopback_room_service ${roomService.pid} listening in ${rooms}`,
      ...peers.map((p) => `${path.basename(p.program.child.spawnfile)} ${p.program.pid}: ${p.what}, its camera on`)];
  }, () => roomService.outFile);

  let main;
  let manager;
  await report.step('service manager', async () => {
    manager = start('service-manager', 'engine-host', [`--rooting-directory=${root}`,
      `--log-directory-suffix=${suffix}`, '--log-level=info', '--process-category=WebClientServiceManager']);
    const answer = await manager.until(serviceLaunchAnswer, 'the service manager\'s "[service-json-launched]" answer',
      30000, () => logOf(manager.pid, 'plugin-service-keeper'));
    const port = answer.current_web_socket_listening_port;
    main = await waiting(`the service manager's hub on port ${port}`, () => manager.outFile,
      () => Peer.open(port, 4, `class-day-main-${process.pid}`));
    return `engine-host ${manager.pid} (client type 11) answered "[service-json-launched]" after ` +
      `${(answer.launch_time_micro_sec / 1000).toFixed(0)} ms with its hub's port ${port}; ` +
      'joined it as the interface\'s main process (client type 4)';
  }, () => manager && logOf(manager.pid));

  let client;
  let page;
  const engineLog = (library) => () => logOf(enginePid, library);
  await report.step('live engine', async () => {
    const keeperLog = () => logOf(manager.pid, 'plugin-service-keeper');
    const launched = await waiting('the answer to the live engine\'s launch (command 11)', keeperLog,
      () => new Requester(main).launch(0, [], 30000));
    const success = launched?.success_to_service_manager_11_response;
    if (!success) throw new Waited(`a launched live engine, not ${JSON.stringify(launched)}`, keeperLog());
    enginePid = success.launched_process_id;
    const portFile = `server-port-info-0-${enginePid}.txt`;
    client = await waiting(`the live engine's ${portFile} and the engine online on its hub`, engineLog('plugin-command-hub'),
      () => LiveEngineClient.open(logDirectory, `class-day-interface-${process.pid}`, { type: 4, pid: enginePid }));
    page = await VideoPage.open(client.port, `class-day-page-${process.pid}`);
    const watched = fs.readFileSync(`/proc/${enginePid}/cmdline`, 'utf8').split('\0')
      .find((a) => a.startsWith('--target-watching-process-id='))?.split('=')[1];
    if (!watched) throw new Waited('the watchdog argument on the live engine\'s command line', keeperLog());
    return [`engine-host ${enginePid} launched by command 11 in ` +
      `${(success.launched_elapsed_time_micro_sec / 1000).toFixed(1)} ms, its watchdog on ${watched}, ` +
      `its hub on port ${client.port} (${portFile})`,
    'joined its hub as the interface (client type 4) and as the video page (client type 1)'];
  }, engineLog());

  const classes = [['Tencent class', 'tencent', tencentClass, 'plugin-trtc-adapter', peers[0]],
    ['Vidoz class', 'vidoz', vidozClass, 'plugin-vidoz-adapter', peers[1]]];
  for (const [name, set, body, library, peer] of classes) {
    await report.step(name, async () => {
      const { frames, what, name: picture } = await body({ client, page, addon, peer: peer.program, seconds,
        log: engineLog(library) });
      if (frames.off > 0 || frames.backwards > 0)
        throw new Waited(`frames of the stand-in's picture in increasing order, not ${frames.off} off the picture ` +
          `and ${frames.backwards} going back`, logOf(enginePid, library));
      const file = path.join(folder, `${picture}.png`);
      writePng(file, frames.last);
      const { width, height } = frames.last;
      return [`${what}: ${frames.frames} frames of ${width}x${height} in ${frames.seconds.toFixed(2)} s, ` +
        `${frames.perSecond.toFixed(1)} read per second, ${frames.dropped} dropped`,
      `render events: ${page.counts(set)}`,
      `picture: ${shown(file)} (frame ${frames.last.number})`];
    }, engineLog(library));
  }

  await report.step('dismissal', async () => {
    await Promise.all([client.close(), page.close(), main.close()]);
    await manager.end('SIGTERM');
    const ended = Date.now();
    await until(() => !processState(enginePid), `the live engine ${enginePid} ended by its watchdog`,
      { ms: 40000, log: engineLog() });
    const watchdog = ((Date.now() - ended) / 1000).toFixed(1);
    const room = await roomService.end('SIGTERM');
    const left = programsOfRoot(engineHost, root);
    if (left.length) throw new Waited(`no engine-host left, not ${left.join(', ')}`, logDirectory);
    return [`service manager ${manager.pid} ended by SIGTERM, live engine ${enginePid} by its watchdog ` +
      `${watchdog} s later; room service ${describeStatus(room)}, ` +
      `peers ${peers.map((p) => describeStatus(p.program.status)).join(' and ')}`,
    `no engine-host process of ${shown(root)} left; the live engine's ${segmentsOf(enginePid).length} frame ` +
      'segments stay in /dev/shm until the next writer\'s start removes them'];
  }, engineLog());

  const byProcess = new Map();
  for (const file of fs.readdirSync(logDirectory).filter((f) => f.startsWith('exec.'))) {
    const [, exe, pid] = file.split('.');
    byProcess.set(`${exe} ${pid}`, (byProcess.get(`${exe} ${pid}`) ?? 0) + 1);
  }
  await say({ line: `log directory: ${shown(logDirectory)} (log files of ` +
    `${[...byProcess].map(([p, n]) => `${p}: ${n}`).join(', ')})` });
}

// After a failure or an interruption: every process of the run ends.
async function stopAll() {
  const engines = programsOfRoot(engineHost, root);
  await Promise.all(programs.map((p) => p.end('SIGKILL')));
  for (const pid of engines) {
    try { process.kill(pid, 'SIGKILL'); } catch (error) { /* gone */ }
  }
  await until(() => programsOfRoot(engineHost, root).length === 0, 'the end of every engine-host of the run',
    { ms: 5000 }).catch(() => {});
}

async function finish(status) {
  fs.rmSync(rooms, { recursive: true, force: true });
  await say({ line: `run folder: ${shown(folder)} (the pictures and every program's output)`, done: true });
  process.exit(status);
}

// An interruption (a signal, which a terminal sends to this process and to its parent, which
// passes it on, or the parent's end) ends the run once.
let interrupted = false;
async function interrupt(cause) {
  if (interrupted) return;
  interrupted = true;
  await say({ line: `class day interrupted (${cause})` });
  await stopAll();
  await finish(130);
}
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => interrupt(signal));
process.on('disconnect', () => interrupt('the report process ended'));

classDay().then(() => finish(0), async (error) => {
  if (!report.failed) await say({ line: `class day failed: ${error.stack ?? error}` });
  await stopAll();
  await finish(1);
});
