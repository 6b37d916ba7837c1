// Network namespaces of one test file: named after the file's tag and the process id, so that
// parallel runs never meet; every one removed when the tests end, also when they fail. Nothing
// here touches the host's own network: links, addresses, sysctls and nftables rules are made
// inside the namespaces only.
import { execFileSync, spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';

const here = dirname(fileURLToPath(import.meta.url));
const made = [];
process.on('exit', removeNamespaces);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    removeNamespaces();
    process.exit(1);
  });
}

export function run(command, ...args) {
  return execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

// A new namespace with its loopback up and echo sockets allowed to every group unless `range`
// says otherwise.
export function namespace(tag, { range = '0 2147483647' } = {}) {
  const name = `nl${tag}${process.pid}`;
  run('ip', 'netns', 'add', name);
  made.push(name);
  run('ip', '-n', name, 'link', 'set', 'lo', 'up');
  if (range) inside(name, 'sysctl', '-q', '-w', `net.ipv4.ping_group_range=${range}`);
  return name;
}

export function inside(name, command, ...args) {
  return run('ip', 'netns', 'exec', name, command, ...args);
}

// A veth pair between two namespaces, each end with its address (CIDR form), both up.
export function link(left, leftAddress, right, rightAddress) {
  const a = `va${made.indexOf(left)}-${process.pid}`.slice(0, 15);
  const b = `vb${made.indexOf(right)}-${process.pid}`.slice(0, 15);
  run('ip', 'link', 'add', a, 'netns', left, 'type', 'veth', 'peer', 'name', b, 'netns', right);
  run('ip', '-n', left, 'addr', 'add', leftAddress, 'dev', a);
  run('ip', '-n', right, 'addr', 'add', rightAddress, 'dev', b);
  run('ip', '-n', left, 'link', 'set', a, 'up');
  run('ip', '-n', right, 'link', 'set', b, 'up');
}

// nftables rules read by `nft -f` inside the namespace.
export function nft(name, rules) {
  execFileSync('ip', ['netns', 'exec', name, 'nft', '-f', '-'], { input: rules });
}

export function removeNamespaces() {
  while (made.length) {
    try {
      execFileSync('ip', ['netns', 'del', made.pop()], { stdio: 'ignore' });
    } catch {
      // Already gone.
    }
  }
}

// A process inside the namespace with its standard output and error collected; killed at the
// deadline.
export function start(name, argv, { env = {}, deadline = 60000 } = {}) {
  const cleanEnv = { ...process.env, ...env };
  for (const key of ['http_proxy', 'https_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'])
    delete cleanEnv[key];
  const child = spawn('ip', ['netns', 'exec', name, ...argv], { env: cleanEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => { stdout += chunk; });
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const timer = setTimeout(() => child.kill('SIGKILL'), deadline);
  const ended = new Promise((resolve) => child.on('close', (code, signal) => {
    clearTimeout(timer);
    resolve({ code, signal, stdout, stderr });
  }));
  return { child, ended, output: () => stdout, errors: () => stderr };
}

// Runs the body (an async function's text with `addon` in scope) in a child node inside the
// namespace and gives its value with the child's standard output and error.
export async function inChild(name, body, env = {}) {
  const { ended } = start(name, [process.execPath, join(here, 'addon_child.mjs')],
    { env: { ...env, NAME_LOOKUP_BODY: body } });
  const { code, signal, stdout, stderr } = await ended;
  const marker = stdout.lastIndexOf('\nRESULT ');
  if (code !== 0 || marker < 0) throw new Error(`child ended ${code ?? signal}: ${stdout} ${stderr}`);
  return { value: JSON.parse(stdout.slice(marker + 8)), stdout: stdout.slice(0, marker), stderr };
}
