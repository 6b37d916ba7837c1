// A class day as the interface application drives it, on the embedded defaults (the SDK
// stand-ins and their loopback room service; no network, nothing to configure):
//
//   node scripts/class-day/class-day.mjs [<build folder>] [--class-seconds=<n>] [--work-root=<dir>]
//
// The work root is "class-day" in the build folder (build/default unless given) unless named,
// kept from run to run as an installation keeps its own: one service manager and one live engine
// run per work root, so a run ends what an earlier one left running there. Each run has a
// log-directory suffix and a run folder ("runs/<suffix>") of its own in it. The interface is a node process of its own
// (interface-process.mjs), as the application's is: the add-ons it loads print to its console,
// which goes to "interface.out.txt" in the run folder, and it sends the report's lines here,
// which prints them. Ends with the interface's exit status (0 when every step held); when the
// interface ends without its report, every process it started is ended here.

import { fork } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { programsOfRoot } from './run-processes.mjs';
import { shown } from './run-steps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = process.argv.slice(2);
// The value of --<name>=<value>, or the fallback.
function option(name, fallback) {
  const given = options.find((o) => o.startsWith(`--${name}=`));
  return given ? given.slice(name.length + 3) : fallback;
}
const build = path.resolve(options.find((o) => !o.startsWith('--')) ?? path.join(here, '..', '..', 'build', 'default'));
const seconds = Number(option('class-seconds', '3'));
const root = path.resolve(option('work-root', path.join(build, 'class-day')));
if (!(seconds > 0) || options.some((o) => o.startsWith('--') && !/^--(class-seconds|work-root)=/.test(o))) {
  process.stderr.write('usage: class-day.mjs [<build folder>] [--class-seconds=<n>] [--work-root=<dir>]\n');
  process.exit(2);
}
if (!fs.existsSync(path.join(build, 'bin', 'engine-host'))) {
  process.stderr.write(`no ${path.join(build, 'bin', 'engine-host')}: build first (cmake --build --preset default)\n`);
  process.exit(2);
}
const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
const suffix = `class-day-${stamp}-${process.pid}`;
const folder = path.join(root, 'runs', suffix);
fs.mkdirSync(folder, { recursive: true });

process.stdout.write(`class day in ${shown(root)}, run ${suffix}\n`);
const consoleFile = fs.openSync(path.join(folder, 'interface.out.txt'), 'w');
const run = { build, root, suffix, folder, seconds };
const child = fork(path.join(here, 'interface-process.mjs'), [JSON.stringify(run)],
  { stdio: ['ignore', consoleFile, consoleFile, 'ipc'] });
const started = [];
let reported = false;
child.on('message', (message) => {
  if (message.line !== undefined) process.stdout.write(`${message.line}\n`);
  if (message.started) started.push(message.started);
  if (message.done) reported = true;
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => child.kill(signal));

child.once('exit', (code, signal) => {
  let status = code ?? 1;
  if (!reported) {
    process.stdout.write(`the interface process ended (${signal ? `signal ${signal}` : `exit status ${code}`}) ` +
      `before its report; read: ${shown(path.join(folder, 'interface.out.txt'))}\n`);
    for (const pid of [...started, ...programsOfRoot(path.join(build, 'bin', 'engine-host'), root)]) {
      try { process.kill(pid, 'SIGKILL'); } catch (error) { /* gone */ }
    }
    status = status || 1;
  }
  process.stdout.write(`class day: exit status ${status}\n`);
  process.exit(status);
});
