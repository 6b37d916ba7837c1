// One scenario of the interface's calls into the add-on, in a node process of its own. It prints
// one JSON line per result ({"<key>": value}) and, for the scenarios that serve a hub, keeps
// running until its standard input closes.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import readline from 'node:readline';
import WebSocket from 'ws';
import { bytesAt, koffi, loadExports, OpenBrowser, ProtoSet, RenderAnswer, RequestReceived, textAt } from './ipc_exports.mjs';

const [scenario, argsText] = process.argv.slice(2);
const args = JSON.parse(argsText);
const say = (key, value) => process.stdout.write(`${JSON.stringify({ [key]: value })}\n`);
const text = (s) => Buffer.from(s, 'utf8');
const untilStdinCloses = () => new Promise((resolve) => {
  process.stdin.on('end', resolve);
  process.stdin.resume();
});

// The add-on's own hub, driven by commands on standard input, one JSON object a line:
//   {"do": "register", "slot": "vidoz" | "tencentLive" | "faceNative", "tag": t}: a receiver whose
//     answer is field 1 holding "<t>:<request hex>"; request 08 01 gets an empty handle, 08 02 a
//     null handle, 08 03 a the manager handle of the set-up (a handle of another kind);
//   {"do": "render", "set": "render" | "tencentRender" | "faceRender", "hex": h, "answer": n,
//     "count": c}: c render requests at once (koffi's asynchronous calls, each on a thread of
//     its own), the callback answering n.
// Each command prints {"<do>": result}.
function ownHub(x, foreign) {
  const keep = [];
  const receiver = (tag) => koffi.register((bytes, len) => {
    const request = bytesAt(bytes, len);
    say('received', { tag, hex: request.toString('hex') });
    const special = request.toString('hex');
    if (special === '0802') return null;
    if (special === '0803') return foreign;
    const handle = x.vecAlloc();
    if (special === '0801') return handle;
    const text = Buffer.from(`${tag}:${special}`);
    const answer = Buffer.concat([Buffer.from([0x0a, text.length]), text]);
    x.vecSet(handle, answer, answer.length);
    return handle;
  }, koffi.pointer(RequestReceived));
  const render = (set, bytes, answer) => new Promise((resolve) => {
    let received = null;
    const started = Date.now();
    const callback = koffi.register((context, pointer, len) => {
      received = bytesAt(pointer, len).toString('hex');
      return answer;
    }, koffi.pointer(RenderAnswer));
    x[set].async(bytes, bytes.length, null, callback, (error, result) => {
      koffi.unregister(callback);
      resolve({ result, received, ms: Date.now() - started });
    });
  });
  const commands = {
    // c blocking render requests one after another, then the same bytes through a ws echo at
    // c.echo, each alternation timed; the p50 of both in microseconds.
    bench: async (c) => {
      const bytes = Buffer.from(c.hex, 'hex');
      const callback = koffi.register(() => 0, koffi.pointer(RenderAnswer));
      const echo = new WebSocket(`ws://127.0.0.1:${c.echo}/`);
      await new Promise((resolve) => echo.on('open', resolve));
      const echoed = () => new Promise((resolve) => echo.once('message', resolve));
      const render = [];
      const raw = [];
      for (let i = 0; i < c.count; i++) {
        let at = process.hrtime.bigint();
        if (x[c.set](bytes, bytes.length, null, callback) !== 0) throw new Error('render failed');
        render.push(Number(process.hrtime.bigint() - at) / 1000);
        at = process.hrtime.bigint();
        const back = echoed();
        echo.send(c.packet === undefined ? bytes : Buffer.from(c.packet, 'hex'));
        await back;
        raw.push(Number(process.hrtime.bigint() - at) / 1000);
      }
      koffi.unregister(callback);
      echo.close();
      const p50 = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
      return { render: p50(render), echo: p50(raw) };
    },
    register: (c) => {
      const callback = receiver(c.tag);
      keep.push(callback);
      return x[`register${c.slot[0].toUpperCase()}${c.slot.slice(1)}`](callback);
    },
    render: (c) => Promise.all(Array.from({ length: c.count ?? 1 },
      () => render(c.set, Buffer.from(c.hex, 'hex'), c.answer))),
  };
  return new Promise((resolve) => {
    const input = readline.createInterface({ input: process.stdin });
    input.on('line', async (line) => {
      const command = JSON.parse(line);
      say(command.do, await commands[command.do](command));
    });
    input.on('close', resolve);
  });
}

const scenarios = {
  // The work root, and require and koffi on one loaded copy.
  async root() {
    createRequire(import.meta.url)(process.env.IPC_ADDON);
    const x = loadExports();
    const handle = x.init(text(args.root), args.root.length, null);
    const maps = fs.readFileSync('/proc/self/maps', 'utf8').split('\n')
      .filter((l) => l.endsWith(fs.realpathSync(process.env.IPC_ADDON)));
    say('handle', handle !== null);
    say('mappedAtOffsetZero', maps.filter((l) => l.split(/\s+/)[2] === '00000000').length);
    say('done', true);
  },

  // A directory text that is not UTF-8 gives no handle.
  async badRoot() {
    const x = loadExports();
    say('done', x.init(Buffer.from([0x2f, 0xff, 0xfe]), 3, null) === null);
  },

  // One record per level message, then the refused level message and text.
  async logger() {
    const x = loadExports();
    x.init(text(args.root), args.root.length, null);
    for (const [name, level] of args.levels) {
      const message = text(`level-case ${name}`);
      x.print(message, message.length, Buffer.from(level), level.length);
    }
    x.print(text('level-case undecodable'), 22, Buffer.from([0x08]), 1);
    x.print(Buffer.from([0x41, 0xff]), 2, Buffer.from([0x08, 4]), 2);
    x.print(null, 4, Buffer.from([0x08, 4]), 2);
    say('done', true);
  },

  // Pepper initialisers: each call's callback bytes and result.
  async pepper() {
    const x = loadExports();
    const calls = [];
    for (const [hexText, answer] of args.calls) {
      let received = null;
      const closure = koffi.register((context, bytes, len) => {
        received = bytesAt(bytes, len).toString('hex');
        return answer;
      }, koffi.pointer(ProtoSet));
      const result = x.pepperInit(text(hexText), hexText.length, null, closure);
      koffi.unregister(closure);
      calls.push({ result, received });
    }
    say('done', calls);
  },

  async collector() {
    const x = loadExports();
    const manager = x.init(text(args.root), args.root.length, null);
    await ownHub(x, manager);
    say('done', true);
  },

  // The UI-browser role: set-up, the console answers in order, then the client at the stored
  // port; the open-browser callback answers 5 for the json text "fail". Handles that are not the
  // manager give -1.
  async browser() {
    const x = loadExports();
    const open = koffi.register((json, jsonLen, suffix, suffixLen) => {
      const call = { json: textAt(json, jsonLen), suffix: textAt(suffix, suffixLen) };
      say('opened', call);
      return call.json === 'fail' ? 5 : 0;
    }, koffi.pointer(OpenBrowser));
    const manager = x.init(text(args.root), args.root.length, open);
    const buffer = x.vecAlloc();
    say('foreign', [x.setService(null, text('00'), 2), x.setService(buffer, text(''), 0),
      x.registerConnected(buffer), x.registerConnected(null)]);
    say('answers', args.answers.map((answer) => x.setService(manager, text(answer), Buffer.byteLength(answer))));
    say('registered', x.registerConnected(manager));
    await untilStdinCloses();
    koffi.unregister(open);
    say('done', true);
  },
};

await scenarios[scenario]();
process.exit(0);
