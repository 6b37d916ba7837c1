'use strict';
// hub-role-host processes of a scenario: `start(program, args, env)` spawns one, collecting its
// output in `out`, each piece with the time it arrived; `started` lists them all, so that a
// scenario can show their output and kill them at its end.

const { spawn } = require('child_process');

const started = [];

function start(program, args, env = process.env) {
  const child = spawn(program, args, { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const host = { child, out: '', arrivals: [] };
  started.push(host);
  let waiters = [];
  child.stdout.on('data', (chunk) => {
    host.out += chunk.toString();
    host.arrivals.push({ at: Date.now(), length: host.out.length });
    const w = waiters; waiters = []; w.forEach((f) => f());
  });
  child.once('exit', () => { const w = waiters; waiters = []; w.forEach((f) => f()); });
  // Resolves once the output matches, fails after the deadline or when the process ends.
  host.until = async (pattern, ms = 20000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = pattern.exec(host.out);
      if (found) return found;
      if (child.exitCode !== null) throw new Error(`hub-role-host ended before ${pattern}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no ${pattern} within ${ms} ms`);
      await new Promise((resolve) => { waiters.push(resolve); setTimeout(resolve, left); });
    }
  };
  // When each record holding `text` arrived.
  host.timesOf = (text) => {
    const times = [];
    for (let at = host.out.indexOf(text); at >= 0; at = host.out.indexOf(text, at + 1)) {
      times.push(host.arrivals.find((a) => a.length > at).at);
    }
    return times;
  };
  return host;
}

// Runs the named case of `cases`: exit 0 when it passes; otherwise its error and every started
// process's output, exit 1. The processes are killed either way.
function runCase(cases, name) {
  if (!cases[name]) {
    console.error(`unknown case ${name}`);
    process.exit(2);
  }
  cases[name]().then(() => {
    started.forEach((host) => host.child.kill('SIGKILL'));
    process.exit(0);
  }, (error) => {
    console.error(error.stack || error);
    started.forEach((host) => { console.error(`hub-role-host output:\n${host.out}`); host.child.kill('SIGKILL'); });
    process.exit(1);
  });
}

module.exports = { start, started, runCase };
