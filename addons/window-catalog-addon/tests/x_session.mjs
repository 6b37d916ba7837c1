// An X server of the test's own and the window server's test client on it, for the node tests.
// Xvfb picks a free display number and writes it back through -displayfd, so no number is
// guessed; setpriv ends it (and the client) with the test's node, however node ends.

import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

export const tools = {
  addon: process.env.WINDOW_CATALOG_ADDON,
  client: process.env.WINDOW_TEST_CLIENT,
  xvfb: process.env.XVFB_PROGRAM,
  xwininfo: process.env.XWININFO_PROGRAM,
  xrandr: process.env.XRANDR_PROGRAM,
  importer: process.env.IMPORT_PROGRAM,
  convert: process.env.CONVERT_PROGRAM,
  pngcheck: process.env.PNGCHECK_PROGRAM,
  fakeServer: process.env.FAKE_X_SERVER,
};

const kPatience = 20_000;

function withDeadline(promise, what) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not come within ${kPatience} ms`)),
      kPatience);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

// Whether the process has ended (a zombie that its parent has not reaped, or gone).
function ended(pid) {
  try {
    return readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '')[0] === 'Z';
  } catch {
    return true;
  }
}

function stopped(pid) {
  try {
    return readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '')[0] === 'T';
  } catch {
    return false;
  }
}

// Starts Xvfb and points DISPLAY at it. The server's parent is a small Python holder that reaps
// it only when its input ends: a killed server stays a zombie, whose lock file no other Xvfb
// takes over, so its display number names no server until stop(), whatever other tests start.
const kHolder = `
import os, subprocess, sys
server = subprocess.Popen(["setpriv", "--pdeathsig", "SIGTERM", "--"] + sys.argv[1:],
                          pass_fds=(3,), stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(server.pid, flush=True)
sys.stdin.read()
if server.returncode is None:
    try:
        server.terminate()
    except ProcessLookupError:
        pass
server.wait()
`;

export async function startXServer(extraArgs = []) {
  const holder = spawn('setpriv', ['--pdeathsig', 'SIGTERM', '--', 'python3', '-c', kHolder,
    tools.xvfb, '-displayfd', '3', '-screen', '0', '1280x720x24', '-nolisten', 'tcp',
    '-noreset', ...extraArgs],
  { stdio: ['pipe', 'pipe', 'inherit', 'pipe'] });
  const exited = new Promise((resolve) => holder.once('exit', resolve));
  const read = (stream, what) => withDeadline(new Promise((resolve, reject) => {
    let text = '';
    stream.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    holder.once('exit', () => reject(new Error(`Xvfb ended before ${what}`)));
  }), what);
  const [pid, number] = await Promise.all([read(holder.stdout, 'its pid'),
    read(holder.stdio[3], 'it named its display')]);
  holder.stdout.destroy();
  holder.stdio[3].destroy();
  process.env.DISPLAY = `:${number}`;
  return {
    display: process.env.DISPLAY,
    // Ends the server alone with the signal and waits until it has ended.
    async kill(signal) {
      process.kill(Number(pid), signal);
      const deadline = Date.now() + kPatience;
      while (!ended(Number(pid))) {
        if (Date.now() > deadline) throw new Error('Xvfb did not end');
        await new Promise((resolve) => setImmediate(resolve));
      }
    },
    // Stops the server without ending it (SIGSTOP) and waits until it is stopped: it answers
    // nothing more, connection set-ups included.
    async pause() {
      process.kill(Number(pid), 'SIGSTOP');
      const deadline = Date.now() + kPatience;
      while (!stopped(Number(pid))) {
        if (Date.now() > deadline) throw new Error('Xvfb did not stop');
        await new Promise((resolve) => setImmediate(resolve));
      }
    },
    // Ends the server and its holder.
    async stop() {
      holder.stdin.end();
      await exited;
    },
  };
}

// Starts the test client with its window arguments and waits until its windows are shown.
export async function startWindows(args) {
  const child = spawn('setpriv', ['--pdeathsig', 'SIGTERM', '--', tools.client, ...args],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  // A client that ended with its server refuses its input: that is no failure here.
  child.stdin.on('error', () => {});
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  const seen = [];
  lines.on('line', (line) => {
    const index = waiting.findIndex((w) => line.startsWith(w.start));
    if (index >= 0) waiting.splice(index, 1)[0].resolve(line);
    else seen.push(line);
  });
  const nextLine = (start) => {
    const found = seen.findIndex((line) => line.startsWith(start));
    if (found >= 0) return Promise.resolve(seen.splice(found, 1)[0]);
    return withDeadline(new Promise((resolve) => waiting.push({ start, resolve })),
      `a line "${start}"`);
  };
  await nextLine('ready');
  const ids = {};
  for (const line of seen.splice(0)) {
    const [word, label, id] = line.split(' ');
    if (word === 'window') ids[label] = Number(id);
  }
  const exited = new Promise((resolve) => child.once('exit', resolve));
  return {
    pid: child.pid,
    ids,
    // Sends a command ("destroy a") and waits for its answer ("destroyed a").
    async command(line, answer) {
      child.stdin.write(`${line}\n`);
      return nextLine(answer);
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.stdin.end();
      await exited;
    },
  };
}

// xwininfo's absolute upper-left corner and size.
export function xwininfoBounds(id) {
  const out = execFileSync(tools.xwininfo, ['-id', String(id)], { encoding: 'utf8' });
  const read = (label) => Number(out.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: read('Absolute upper-left X'), y: read('Absolute upper-left Y'),
    width: read('Width'), height: read('Height') };
}

// The monitors of xrandr --listactivemonitors: " 0: +*screen 1280/338x720/190+0+0  screen".
export function xrandrMonitors() {
  const out = execFileSync(tools.xrandr, ['--listactivemonitors'], { encoding: 'utf8' });
  return [...out.matchAll(/^\s*\d+: \S+ (\d+)\/\d+x(\d+)\/\d+\+(\d+)\+(\d+)/gm)].map((m) => (
    { x: Number(m[3]), y: Number(m[4]), width: Number(m[1]), height: Number(m[2]) }));
}

export function xrandr(args) {
  execFileSync(tools.xrandr, args);
}

// The width and height in a PNG's IHDR.
export function pngSize(bytes) {
  const view = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { width: view.readUInt32BE(16), height: view.readUInt32BE(20) };
}

// pngcheck's verdict on the bytes: true when it passes them.
export function pngcheckPasses(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'window-catalog-'));
  try {
    const file = join(dir, 'image.png');
    writeFileSync(file, bytes);
    execFileSync(tools.pngcheck, ['-q', file]);
    return true;
  } catch {
    return false;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The 8-bit RGB pixels of a PNG, as ImageMagick decodes it.
export function pngRgb(bytes) {
  return execFileSync(tools.convert, ['png:-', '-depth', '8', 'rgb:-'],
    { input: Buffer.from(bytes), maxBuffer: 1 << 26 });
}

// The 8-bit RGB pixels of `import -window <what>`, cropped to the area when one is given.
export function importedRgb(what, area) {
  const crop = area ? ['-crop', `${area.width}x${area.height}+${area.x}+${area.y}`, '+repage'] : [];
  const png = execFileSync(tools.importer, ['-window', String(what), 'png:-'],
    { maxBuffer: 1 << 26 });
  return execFileSync(tools.convert, ['png:-', ...crop, '-depth', '8', 'rgb:-'],
    { input: png, maxBuffer: 1 << 26 });
}
