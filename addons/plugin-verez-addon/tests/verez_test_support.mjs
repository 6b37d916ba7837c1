// What the add-on's node tests share: the two stages of the add-on (beside the relay's double
// and without a relay), node processes of their own with a data root and the double's record
// file, the double's records and the add-on's log records.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, watch } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';

export const withRelay = join(process.env.VEREZ_ADDON_STAGE, 'with-relay', 'plugin-verez-addon.node');
export const withoutRelay = join(process.env.VEREZ_ADDON_STAGE, 'without-relay', 'plugin-verez-addon.node');
export const supportUrl = import.meta.url;

// A fresh data root, removed when the test process ends; the double records into its
// "relay-record.jsonl".
const roots = [];
process.on('exit', () => { for (const root of roots) rmSync(root, { recursive: true, force: true }); });
export function freshRoot() {
  roots.push(mkdtempSync(join(tmpdir(), 'verez-addon-')));
  return roots.at(-1);
}

// Runs an ES module text in a node process of its own, with ADDON, ROOT, SUPPORT (this module's
// URL) and RECORD in its environment and the root as its default data root; `port` is what the
// double writes on the online check (null: the double leaves the port); `nodeArgs` go before the
// script. Resolves with the exit status, the output and the JSON lines the child printed.
export function runChild(body, { addon = withRelay, root = freshRoot(), port = '47123', nodeArgs = [] } = {}) {
  const record = join(root, 'relay-record.jsonl');
  const childEnv = { ...process.env, ADDON: addon, ROOT: root, SUPPORT: supportUrl, RECORD: record,
    VIRAV_DATA_ROOT: root, VEREZ_RELAY_DOUBLE_RECORD: record };
  delete childEnv.VEREZ_RELAY_DOUBLE_PORT;
  if (port !== null) childEnv.VEREZ_RELAY_DOUBLE_PORT = port;
  const script = `import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
const emit = (value) => console.log('@' + JSON.stringify(value));
${body}`;
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [...nodeArgs, '--input-type=module', '-e', script], { env: childEnv });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const deadline = setTimeout(() => child.kill('SIGKILL'), 60000);
    child.on('error', reject);
    child.on('close', (status, signal) => {
      clearTimeout(deadline);
      const emitted = stdout.split('\n').filter((line) => line.startsWith('@')).map((line) => JSON.parse(line.slice(1)));
      resolve({ status, signal, stdout, stderr, emitted, root, record: () => records(record), logs: () => logRecords(root) });
    });
  });
}

// The double's events, in the order it wrote them.
export function records(path) {
  if (!existsSync(path)) return [];
  return readFileSync(path, 'utf8').split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
}

// Waits until `accept` holds for the double's events (watched, not polled), or fails at the
// deadline.
export function waitForRecords(path, accept, deadlineMs = 20000) {
  return new Promise((resolve, reject) => {
    const watcher = watch(dirname(path));
    const finish = (error, value) => {
      clearTimeout(timer);
      watcher.close();
      if (error) reject(error); else resolve(value);
    };
    const check = () => {
      const events = records(path);
      if (accept(events)) finish(null, events);
    };
    const timer = setTimeout(() => finish(new Error(`records not complete: ${JSON.stringify(records(path))}`)), deadlineMs);
    watcher.on('change', check);
    check();
  });
}

// The add-on's log records below the root: { rank, message } in file order.
export function logRecords(root) {
  const files = readdirSync(root, { recursive: true })
    .map((name) => join(root, name))
    .filter((path) => basename(path).startsWith('exec.') && statSync(path).isFile());
  const found = [];
  for (const file of files) {
    const text = readFileSync(file, 'utf8');
    const pattern = /"rank": "([A-Z]+)"\n\}\n([\s\S]*?)\n\n\n/g;
    for (let match; (match = pattern.exec(text)) !== null;) found.push({ rank: match[1], message: match[2], file });
  }
  return found;
}
