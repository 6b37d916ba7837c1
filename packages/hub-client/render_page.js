'use strict';
// The render page (client type 1), as the tests and the class day's video page play it. An engine
// wraps each event of the Tencent or the Vidoz render set into a hub packet to the page; the page
// reads the event and answers under the packet's context to its sender. For the page tests it
// also starts programs and the page host (PAGE_HOST in the data root VIRAV_DATA_ROOT), reads the
// hub port of its launch line and the levels of its log records, and runs a script's case or body
// to its exit status.

const assert = require('assert/strict');
const { spawn } = require('child_process');
const { Peer, packetMessage } = require('./hub_peer');

// The envelope fields of each render set's requests and answers.
const renderSets = {
  tencent: { request: 'to_tencent_live_render_request_data', response: 'to_tencent_live_render_response_data' },
  vidoz: { request: 'to_vidoz_live_render_request_data', response: 'to_vidoz_live_render_response_data' },
};

// The render request a decoded packet wraps, as { set, render }, or null for any other packet.
function renderOf(packet) {
  for (const [set, fields] of Object.entries(renderSets)) {
    const render = packet.to_target_data?.[fields.request];
    if (render) return { set, render };
  }
  return null;
}

// The page's next message as a render request (of `set`, when given): the packet with its
// defaults (`request`), the set and the event as protobufjs reads it (`render`: only the fields
// the bytes carry, 64-bit numbers as text).
async function nextRender(page, set, ms = 20000) {
  const M = packetMessage();
  const packet = M.decode((await page.next(ms)).data);
  const request = M.toObject(packet, { defaults: true, oneofs: true });
  const found = renderOf(M.toObject(packet, { longs: String }));
  assert.ok(found && (set === undefined || found.set === set), JSON.stringify(request.to_target_data));
  return { request, ...found };
}

// The answer of the set's display message 10 with the text.
function displayAnswer(set, text) {
  return { [renderSets[set].response]: { r_display_message_10_response: {
    success_render_10_response: { append_display_message: text } } } };
}

// The page's answer to a render request: the event's own success, the other set's display
// answer ("other") or an answer of the event's set that holds no event ("empty").
function answerBody({ set, render }, kind) {
  const alternative = Object.keys(render)[0].replace(/_request$/, '_response');
  const number = /_(\d+)_response$/.exec(alternative)[1];
  const other = set === 'tencent' ? 'vidoz' : 'tencent';
  const bodies = {
    success: () => ({ [renderSets[set].response]: {
      [alternative]: { [`success_render_${number}_response`]: {} } } }),
    other: () => displayAnswer(other, other),
    empty: () => ({ [renderSets[set].response]: {} }),
  };
  return bodies[kind]();
}

// Sends the answer (a kind of answerBody, or an envelope) under the request's context to its
// sender.
function answerRender(page, event, answer = 'success') {
  const { client_type: type, client_id: id } = event.request.client_info;
  page.send({ context: event.request.context_id, code: 2, dest: { once: [type, id] },
    envelope: typeof answer === 'string' ? answerBody(event, answer) : answer });
}

// Starts a program; `started.line(re)` resolves with the first output match,
// `started.count(re, n)` once the output holds n matches, `started.exited` with its exit status.
function startProgram(file, args, env = process.env) {
  const child = spawn(file, args, { stdio: ['pipe', 'pipe', 'inherit'], env });
  const started = { child, out: '', waiters: [] };
  child.stdout.on('data', (chunk) => { started.out += chunk.toString(); started.waiters.forEach((w) => w()); });
  started.exited = new Promise((resolve) => child.once('exit', resolve));
  started.when = (test, what) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${what} in:\n${started.out}`)), 60000);
    const check = () => { const found = test(started.out); if (found) { clearTimeout(timer); resolve(found); } };
    started.waiters.push(check);
    check();
  });
  started.line = (re) => started.when((out) => re.exec(out), re);
  started.count = (re, n) => started.when((out) => {
    const all = [...out.matchAll(new RegExp(re.source, 'g'))];
    return all.length >= n ? all : null;
  }, `${n} of ${re}`);
  return started;
}

// Starts the page host as a program; `host.ended` resolves with the whole output once the host
// exits 0.
function startHost(args, env = process.env) {
  const host = startProgram(process.env.PAGE_HOST,
    [`--rooting-directory=${process.env.VIRAV_DATA_ROOT}`, ...args], env);
  host.ended = host.exited.then((status) =>
    (status === 0 ? host.out : Promise.reject(new Error(`host ended (${status}):\n${host.out}`))));
  return host;
}

const launchLine = /service launched: \[launch-parameter\]([0-9A-F]+)\[\/launch-parameter\]/;

// The hub port of the host's launch answer (the hex of its launch line), read with the schema.
function launchPort(hex) {
  const M = packetMessage().root.lookupType('business.parameter_launching.service_parameter.ServiceParameterResponse');
  return M.decode(Buffer.from(hex, 'hex')).current_web_socket_listening_port;
}

// Joins the hub of a host that printed its launch line and "engine <pointer>" as the page `id`.
async function openPage(host, id) {
  const launched = await host.line(launchLine);
  const engine = (await host.line(/engine (\d+)\n/))[1];
  assert.notEqual(engine, '0', host.out);
  // The schema loads before the page joins, as a page's does before it takes events: loaded at
  // the first event instead, it would eat into that event's answer deadline.
  packetMessage();
  return { engine, page: await Peer.open(launchPort(launched[1]), 1, id) };
}

// The level of each log record whose text begins with `heading`, in order: a record is its
// JSON head (with its "rank") followed by its text.
function levels(out, heading) {
  return [...out.matchAll(/"rank": "(\w+)"\n\}\n([^\n]*)/g)]
    .filter((record) => record[2].startsWith(heading)).map((record) => record[1]);
}

// Runs the body and exits 0, or prints its error and exits 1.
function runClient(body) {
  body().then(() => process.exit(0), (error) => {
    console.error(error.stack || error);
    process.exit(1);
  });
}

// Runs the case that the first argument names (exit 2 for an unknown one).
function runCase(cases) {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`unknown case ${name}`);
    process.exit(2);
  }
  runClient(cases[name]);
}

module.exports = {
  renderOf, nextRender, displayAnswer, answerBody, answerRender, startProgram, startHost, launchLine, launchPort,
  openPage, levels, runClient, runCase,
};
