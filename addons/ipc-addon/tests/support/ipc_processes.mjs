// The processes of a test: a scenario of the add-on in a node process of its own (its work root
// and logger are once per process), a hub-host, and the add-on's log files.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export function tempRoot(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `ipc-addon-${name}-`));
}

// Waits for the first line from line `from` on that `match` accepts, within `ms`.
export function waitLine(lines, match, ms = 15000, from = 0) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no line within ${ms} ms`)), ms);
    const seen = lines.buffer.slice(from).find(match);
    if (seen !== undefined) {
      clearTimeout(timer);
      resolve(seen);
      return;
    }
    lines.waiters.push({ match, resolve: (line) => { clearTimeout(timer); resolve(line); } });
  });
}

function lineFeed(stream) {
  const lines = { buffer: [], waiters: [] };
  readline.createInterface({ input: stream }).on('line', (line) => {
    lines.buffer.push(line);
    lines.waiters = lines.waiters.filter((w) => {
      if (!w.match(line)) return true;
      w.resolve(line);
      return false;
    });
  });
  return lines;
}

// `node ipc_scenario.mjs <scenario> <args as JSON> [extra arguments]`; its JSON lines are read
// back as objects.
export function startScenario(scenario, args, extra = [], env = {}) {
  const child = spawn(process.execPath, [path.join(here, 'ipc_scenario.mjs'), scenario,
    JSON.stringify(args), ...extra], { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = lineFeed(child.stdout);
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return {
    child, lines, exited,
    result: (key, ms) => waitLine(lines, (l) => l.startsWith(`{"${key}"`), ms).then((l) => JSON.parse(l)[key]),
    stop: () => { child.stdin.end(); return exited; },
  };
}

export async function runScenario(scenario, args, extra = [], env = {}) {
  const run = startScenario(scenario, args, extra, env);
  const done = await run.result('done', 20000);
  await run.stop();
  return done;
}

export async function startHubHost(clientType) {
  const port = 30000 + Math.floor(Math.random() * 20000);
  const child = spawn(process.env.HUB_HOST, [`--hub-client-type=${clientType}`, `--hub-start-port=${port}`],
    { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, VIRAV_DATA_ROOT: tempRoot('hub') } });
  const lines = lineFeed(child.stdout);
  const line = await waitLine(lines, (l) => l.startsWith('hub-host listening: '));
  return { child, port: Number(line.split(': ')[1]), stop: () => child.kill('SIGKILL') };
}

// Every record text of the add-on's log files under the work root.
export function logText(root) {
  const files = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.startsWith('exec.') && entry.name.includes('.ipc-addon.node.log.')) files.push(full);
    }
  };
  if (fs.existsSync(root)) walk(root);
  return { files, text: files.map((f) => fs.readFileSync(f, 'utf8')).join('\n') };
}

// The records of a log text as { rank, message }.
export function logRecords(text) {
  const records = [];
  const pattern = /"rank": "([A-Z]+)"\n\}\n([^\n]*)/g;
  for (let m = pattern.exec(text); m; m = pattern.exec(text)) records.push({ rank: m[1], message: m[2] });
  return records;
}

// Waits until the log under `root` holds a text that `match` accepts.
export async function waitLog(root, match, ms = 15000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const { text } = logText(root);
    const found = match(text);
    if (found) return found;
    if (Date.now() > deadline) throw new Error('log text not found in time');
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The TCP ports that process `pid` listens on, as "address:port".
export function listeningSockets(pid) {
  const out = execFileSync('ss', ['-ltnpH']).toString();
  return out.split('\n').filter((l) => l.includes(`pid=${pid},`)).map((l) => l.split(/\s+/)[3]);
}

// Sends one command to a hub scenario and waits for its result line.
export async function command(run, body, ms = 20000) {
  const before = run.lines.buffer.length;
  run.child.stdin.write(`${JSON.stringify(body)}\n`);
  const line = await waitLine(run.lines, (l) => l.startsWith(`{"${body.do}"`), ms, before);
  return JSON.parse(line)[body.do];
}
