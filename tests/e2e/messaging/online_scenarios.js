'use strict';
// The online check across processes: `node online_scenarios.js <case>` with HUB_ROLE_HOST,
// HUB_CLIENT, PROTO_ROOT and VIRAV_DATA_ROOT. A case starts hub-role-host with --check-online,
// plays the other side (a `ws` client of its hub, or a `ws` fake hub the role joins through its
// port file) and exits 0 when every check holds.

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const roles = require('./role_process');
const { Peer, WebSocket, CompactReader } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));

const root = process.env.VIRAV_DATA_ROOT;
// hub-role-host for the role with its check.
function startRole(role, args) {
  return roles.start(process.env.HUB_ROLE_HOST, [`--role=${role}`, ...args]);
}

// The failed attempts' records: their retry counts, in order.
function retryCounts(out) {
  return [...out.matchAll(/retry count: (\d+), max: 6/g)].map((m) => Number(m[1]));
}

// The online list of a "check online: " line as [type, id] pairs.
function onlineList(line) {
  return [...line.matchAll(/client_type: (\w+), client_id: "([^"]*)"/g)].map((m) => [m[1], m[2]]);
}

// A compact online query: sender, sender's hub, context, the envelope's server-request
// alternative holding the online request, code, destination (2: the hub's address).
function decodeQuery(buffer) {
  const r = new CompactReader(buffer);
  const query = { client: [r.i32(), r.str()], remote: r.remote(), context: r.str() };
  assert.equal(r.u8(), 1, 'an envelope');
  assert.equal(r.i32(), 6, 'the server-request alternative');
  assert.equal(r.u8(), 1, 'the request choice is set');
  assert.equal(r.i32(), 0, 'the online request');
  query.code = r.u8() ? r.i32() : null;
  query.dest = r.u8() ? r.i32() : null;
  return query;
}

// A compact answer of the hub to a query: the query's sender as source and destination, the
// envelope's server-response alternative with the online list (none: a response without its
// choice), code 4.
function compactOnline(port, query, devices) {
  const parts = [];
  const i32 = (v) => { const b = Buffer.alloc(4); b.writeInt32LE(v); parts.push(b); };
  const u8 = (v) => parts.push(Buffer.from([v]));
  const len = (n) => { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(n)); parts.push(b); };
  const str = (s) => { const b = Buffer.from(s, 'utf8'); len(b.length); parts.push(b); };
  i32(query.client[0]); str(query.client[1]);
  i32(1); u8(1); i32(0); i32(port);
  str(query.context);
  u8(1); i32(7);
  if (devices) {
    u8(1); i32(0);
    len(devices.length);
    for (const [type, id] of devices) { i32(type); str(id); }
  } else {
    u8(0);
  }
  u8(1); i32(4);
  u8(1); i32(0); i32(query.client[0]); str(query.client[1]);
  return Buffer.concat(parts);
}

// A `ws` hub at a free port whose port file the render page reads as the engine's hub; each
// query is handed to `answer` (query, link, index), which may send a reply or not.
async function fakeHub(answer) {
  const server = new WebSocket.Server({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => server.on('listening', resolve));
  const hub = { server, port: server.address().port, queries: [], links: [] };
  server.on('connection', (ws) => {
    hub.links.push(ws);
    ws.on('message', (data) => {
      const query = decodeQuery(data);
      hub.queries.push(query);
      answer(query, ws, hub.queries.length);
    });
  });
  const logDirectory = path.join(root, 'shared-file-system', 'virav-data-root', 'log', 'online');
  fs.mkdirSync(logDirectory, { recursive: true });
  fs.writeFileSync(path.join(logDirectory, `server-port-info-0-${process.pid}.txt`), String(hub.port));
  return hub;
}

function pageWithFakeHub(limit) {
  return startRole(1, ['--check-online=0', `--service-process-id=0:${process.pid}`, '--log-directory-suffix=online',
    ...(limit ? [`--check-online-time-limit=${limit}`] : [])]);
}

// Each query: code 4, the hub address as destination, a fresh identifier ending "-to-server".
function assertQueries(hub) {
  const seen = new Set();
  for (const query of hub.queries) {
    assert.equal(query.code, 4);
    assert.equal(query.dest, 2, 'a query is addressed to the hub itself');
    assert.match(query.context, /^context-\d+-.*-to-server$/);
    assert.ok(!seen.has(query.context), query.context);
    seen.add(query.context);
  }
}

const cases = {
  // The page is online before the check: one query, no failed attempt, the whole list.
  async 'online-before'() {
    const host = startRole(0, ['--check-online=1']);
    const port = Number((await host.until(/role hub port: (\d+)/))[1]);
    const engine = (await host.until(/role started (\S+)/))[1];
    const page = await Peer.open(port, 1, 'page-before');
    const other = await Peer.open(port, 1, 'page-other');
    // An open connection is listed once the hub has read the client's identity: both first.
    for (const id of ['page-before', 'page-other']) {
      await host.until(new RegExp(`server: client online, ProtoClientInfo \\{\\s*client_type: WebClientVideoRenderWebpage,\\s*client_id: "${id}"`));
    }
    host.child.stdin.write('go\n');
    const line = (await host.until(/check online: .*\n/))[0];
    assert.deepEqual(onlineList(line), [['WebClientVidozTencentVolcanoFaceEngineLive', engine],
      ['WebClientVideoRenderWebpage', 'page-before'], ['WebClientVideoRenderWebpage', 'page-other']]);
    assert.deepEqual(retryCounts(host.out), []);
    await page.close();
    await other.close();
  },

  // No page ever: six failed attempts with counts 0 to 5, each at least a second after the
  // one before, then only the "reach max count: 6" error.
  async 'online-never'() {
    const host = startRole(0, ['--check-online=1']);
    await host.until(/role hub port: (\d+)/);
    host.child.stdin.write('go\n');
    const line = (await host.until(/check online error: [^]*reach max count: 6/, 30000))[0];
    assert.deepEqual(retryCounts(host.out), [0, 1, 2, 3, 4, 5]);
    assert.equal(host.out.split('online device not found: WebClientVideoRenderWebpage').length - 1, 6);
    assert.doesNotMatch(line, /online device not found/);
    const times = host.timesOf('retry count: ');
    for (let i = 1; i < times.length; i++) assert.ok(times[i] - times[i - 1] >= 900, `${times}`);
  },

  // The page connects after the third failed attempt: the fourth finds it (the fifth when the
  // fourth was already asked before the page's connection) and gives the whole list.
  async 'online-during'() {
    const host = startRole(0, ['--check-online=1']);
    const port = Number((await host.until(/role hub port: (\d+)/))[1]);
    host.child.stdin.write('go\n');
    await host.until(/retry count: 2, max: 6/);
    const page = await Peer.open(port, 1, 'page-during');
    const line = (await host.until(/check online: .*\n/))[0];
    const engine = /role started (\S+)/.exec(host.out)[1];
    assert.deepEqual(onlineList(line), [['WebClientVidozTencentVolcanoFaceEngineLive', engine],
      ['WebClientVideoRenderWebpage', 'page-during']]);
    const counts = retryCounts(host.out);
    assert.ok([3, 4].includes(counts.length), `${counts}`);
    assert.deepEqual(counts, [0, 1, 2, 3].slice(0, counts.length));
    await page.close();
  },

  // A fake hub answers the first query without a server response and lists the engine only
  // from the fourth query on: three failed attempts, and the check ends with the fourth
  // answer's whole list.
  async 'fake-hub-fourth'() {
    const hub = await fakeHub((query, ws, index) => {
      let devices = index < 4 ? [[1, query.client[1]]] : [[0, 'engine-a'], [0, 'engine-b'], [1, query.client[1]]];
      if (index === 1) devices = null;
      ws.send(compactOnline(hub.port, query, devices));
    });
    const host = pageWithFakeHub();
    await host.until(/role started/);
    host.child.stdin.write('go\n');
    const line = (await host.until(/check online: .*\n/))[0];
    const page = hub.queries[0].client[1];
    assert.deepEqual(onlineList(line), [['WebClientVidozTencentVolcanoFaceEngineLive', 'engine-a'],
      ['WebClientVidozTencentVolcanoFaceEngineLive', 'engine-b'], ['WebClientVideoRenderWebpage', page]]);
    assert.deepEqual(retryCounts(host.out), [0, 1, 2]);
    assert.equal(host.out.split('to server response empty').length - 1, 1);
    assert.match(host.out, /check_only_target_client_type_connected: ToServer10OnlineResponse \{\n/);
    assert.equal(host.out.split('online device not found: WebClientVidozTencentVolcanoFaceEngineLive').length - 1, 2);
    assert.equal(hub.queries.length, 4);
    assertQueries(hub);
    hub.server.close();
  },

  // A fake hub that swallows every query: six attempts end at their time limit.
  async 'fake-hub-swallows'() {
    const hub = await fakeHub(() => {});
    const host = pageWithFakeHub(1);
    await host.until(/role started/);
    host.child.stdin.write('go\n');
    await host.until(/check online error: [^]*reach max count: 6/, 30000);
    assert.deepEqual(retryCounts(host.out), [0, 1, 2, 3, 4, 5]);
    assert.equal(host.out.split('CrossedAsyncSleep time out for ').length - 1, 6);
    assert.equal(hub.queries.length, 6);
    assertQueries(hub);
    hub.server.close();
  },

  // The hub answers once without the engine and is then gone: the first attempt fails on the
  // list within its limit (its pause included), the other five wait in the client's queue until
  // their time limit.
  async 'hub-gone'() {
    const hub = await fakeHub((query, ws) => {
      ws.send(compactOnline(hub.port, query, [[1, query.client[1]]]));
      hub.server.close();
      for (const link of hub.links) link.terminate();
    });
    const host = pageWithFakeHub(2);
    await host.until(/role started/);
    host.child.stdin.write('go\n');
    await host.until(/check online error: [^]*reach max count: 6/, 30000);
    assert.deepEqual(retryCounts(host.out), [0, 1, 2, 3, 4, 5]);
    assert.equal(host.out.split('online device not found: WebClientVidozTencentVolcanoFaceEngineLive').length - 1, 1);
    assert.equal(host.out.split('CrossedAsyncSleep time out for ').length - 1, 5);
    assert.equal(hub.queries.length, 1);
  },
};

roles.runCase(cases, process.argv[2]);
