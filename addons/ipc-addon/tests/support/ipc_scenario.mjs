// One scenario of the interface's calls into the add-on, in a node process of its own. It prints
// one JSON line per result ({"<key>": value}) and, for the scenarios that serve a hub, keeps
// running until its standard input closes.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { bytesAt, koffi, loadExports, OpenBrowser, ProtoSet, textAt } from './ipc_exports.mjs';

const [scenario, argsText] = process.argv.slice(2);
const args = JSON.parse(argsText);
const say = (key, value) => process.stdout.write(`${JSON.stringify({ [key]: value })}\n`);
const text = (s) => Buffer.from(s, 'utf8');
const untilStdinCloses = () => new Promise((resolve) => {
  process.stdin.on('end', resolve);
  process.stdin.resume();
});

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
