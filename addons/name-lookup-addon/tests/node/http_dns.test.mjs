// HttpDNS against an HTTPS service of the test inside a network namespace of its own: the
// service's certificate is made with openssl under a CA of the test (an IP address in its
// subject alternative names) and trusted through VIRAV_EXTRA_CA_FILE; a second service's
// certificate comes from a CA the setting does not name. Candidate addresses sit on the
// namespace's loopback, one of them silenced for echo requests by an nftables rule. The service's
// log shows what was asked; the add-on's own output never shows the token or the request URL.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { namespace, inside, nft, run, start, inChild, removeNamespaces } from './namespaces.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const dir = mkdtempSync(join(tmpdir(), 'name-lookup-httpdns-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

const token = '771234567';
const silent = '10.84.0.11';
const answering = '10.84.0.12';
const answers = {
  'one.test': [200, answering],
  'pair.test': [200, `${silent};${answering}`],
  'trail.test': [200, `${answering};`],
  'six.test': [200, '::1'],
  'zero.test': [200, '0'],
  'empty.test': [200, ''],
  'broken.test': [500, answering],
  'words.test': [200, 'see other'],
  'ttl-zero.test': [200, answering],
  'ttl-one.test': [200, answering],
  'ttl-long.test': [200, answering],
  'untrusted.test': [200, answering],
};
let ns;
const servers = [];
let env;

// A CA of its own and a certificate for the IP address signed by it, as PEM files.
function certificate(name, address) {
  const base = join(dir, name);
  run('openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', `/CN=${name} CA`,
    '-keyout', `${base}-ca.key`, '-out', `${base}-ca.pem`);
  run('openssl', 'req', '-newkey', 'rsa:2048', '-nodes', '-subj', `/CN=${address}`,
    '-keyout', `${base}.key`, '-out', `${base}.csr`);
  const extensions = join(dir, `${name}.ext`);
  run('sh', '-c', `printf 'subjectAltName=IP:${address}\\n' > '${extensions}'`);
  run('openssl', 'x509', '-req', '-in', `${base}.csr`, '-CA', `${base}-ca.pem`, '-CAkey', `${base}-ca.key`,
    '-CAcreateserial', '-days', '2', '-extfile', extensions, '-out', `${base}.pem`);
  return { ca: `${base}-ca.pem`, cert: `${base}.pem`, key: `${base}.key` };
}

async function service(address, files, where = ns) {
  const server = start(where, [process.execPath, join(here, 'httpdns_server.mjs'), address, '8443',
    files.cert, files.key, JSON.stringify(answers)]);
  servers.push(server);
  const until = Date.now() + 15000;
  while (!server.output().includes('READY')) {
    if (Date.now() > until) throw new Error(`the service on ${address} did not start: ${server.errors()}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return server;
}

// The names the service was asked for, in order, since the mark.
function asked(server, from = 0) {
  return server.output().slice(from).split('\n').filter((line) => line.startsWith('GET '))
    .map((line) => new URL(line.slice(4), 'https://x').searchParams.get('dn'));
}

let trusted;
let stranger;
let refusing;
let own;

before(async () => {
  ns = namespace('dns');
  for (const address of ['10.84.0.1', '10.84.0.2', silent, answering])
    run('ip', '-n', ns, 'addr', 'add', `${address}/32`, 'dev', 'lo');
  nft(ns, `table inet name_lookup_test {
  chain out { type filter hook output priority 0; ip daddr ${silent} icmp type echo-request drop; }
}
`);
  own = certificate('trusted', '10.84.0.1');
  const other = certificate('stranger', '10.84.0.2');
  trusted = await service('10.84.0.1', own);
  stranger = await service('10.84.0.2', other);
  // A namespace whose ping group range leaves the process out, with the same service.
  refusing = namespace('drf', { range: '1 0' });
  run('ip', '-n', refusing, 'addr', 'add', '10.84.0.1/32', 'dev', 'lo');
  await service('10.84.0.1', own, refusing);
  env = { VIRAV_HTTPDNS_ENDPOINT: 'https://10.84.0.1:8443', VIRAV_HTTPDNS_TOKEN: token, VIRAV_EXTRA_CA_FILE: own.ca };
});

after(() => {
  for (const server of servers) server.child.kill();
  removeNamespaces();
});

function assertNoSecrets(run) {
  for (const text of [run.stdout, run.stderr]) {
    assert.ok(!text.includes(token), text);
    assert.ok(!text.includes('/d?dn='), text);
  }
}

test('answers are chosen, probed and rewritten into the URL', async () => {
  const mark = trusted.output().length;
  const run = await inChild(ns, `
    const dns = new addon.HttpDNS(5, 60);
    return Promise.all([
      dns.query('https://pair.test:8443/a?b=c'),
      dns.query('https://trail.test/x'),
      dns.query('https://one.test/x'),
    ]);`, env);
  const [pair, trail, one] = run.value;
  assert.deepEqual(pair, { url: `http://${answering}:8443/a?b=c`, ipText: `${silent};${answering}`, ip: answering, domain: 'pair.test' });
  assert.deepEqual(trail, { url: `http://${answering}/x`, ipText: `${answering};`, ip: answering, domain: 'trail.test' });
  assert.deepEqual(Object.keys(one), ['url', 'ipText', 'ip', 'domain']);
  assert.deepEqual(one, { url: `http://${answering}/x`, ipText: answering, ip: answering, domain: 'one.test' });
  assert.match(run.stderr, /^ parse to ipaddr error: [^\n]+\n$/);
  assertNoSecrets(run);
  const log = trusted.output().slice(mark);
  assert.match(log, new RegExp(`token=${token}`));
  assert.deepEqual(asked(trusted, mark).sort(), ['one.test', 'pair.test', 'trail.test']);
});

test('the rewrite replaces the host component and the scheme only', async () => {
  const cases = [
    ['https://one.test:8443/https/one.test?q=https://one.test#one.test', `http://${answering}:8443/https/one.test?q=https://one.test#one.test`, 'one.test'],
    ['https://ONE.Test/a', `http://${answering}/a`, 'one.test'],
    ['http://one.test/https', `http://${answering}/https`, 'one.test'],
    ['https://six.test:8443/x?https', 'http://[::1]:8443/x?https', 'six.test'],
  ];
  const run = await inChild(ns, `
    const dns = new addon.HttpDNS(5, 60);
    const out = [];
    for (const url of ${JSON.stringify(cases.map(([url]) => url))}) out.push(await dns.query(url));
    return out;`, env);
  cases.forEach(([, url, domain], index) => {
    assert.equal(run.value[index].url, url);
    assert.equal(run.value[index].domain, domain);
  });
  assertNoSecrets(run);
});

test('failed or addressless answers leave the URL unchanged; no host gives four empty strings', async () => {
  const run = await inChild(ns, `
    const dns = new addon.HttpDNS(5, 60);
    const out = {};
    for (const name of ['zero', 'empty', 'broken', 'words', 'unknown'])
      out[name] = await dns.query('https://' + name + '.test/p?https');
    out.notUrl = await dns.query('not a url');
    out.blank = await dns.query('about:blank');
    return out;`, env);
  const unchanged = (name, ipText = '') => ({ url: `https://${name}.test/p?https`, ipText, ip: '', domain: `${name}.test` });
  assert.deepEqual(run.value.zero, unchanged('zero'));
  assert.deepEqual(run.value.empty, unchanged('empty'));
  assert.deepEqual(run.value.broken, unchanged('broken'));
  assert.deepEqual(run.value.words, unchanged('words', 'see other'));
  assert.deepEqual(run.value.unknown, unchanged('unknown'));
  const empty = { url: '', ipText: '', ip: '', domain: '' };
  assert.deepEqual(run.value.notUrl, empty);
  assert.deepEqual(run.value.blank, empty);
  assertNoSecrets(run);
});

test('the cache: ttl 0 asks every time, an entry of age ttl is refreshed, a fresh one asks nothing', async () => {
  const mark = trusted.output().length;
  const run = await inChild(ns, `
    const zero = new addon.HttpDNS(5, 0);
    for (let i = 0; i < 3; ++i) await zero.query('https://ttl-zero.test/');
    const one = new addon.HttpDNS(5, 1);
    await one.query('https://ttl-one.test/');
    await new Promise((resolve) => setTimeout(resolve, 1100));
    await one.query('https://ttl-one.test/');
    const long = new addon.HttpDNS(5, 60);
    const first = await long.query('https://ttl-long.test/');
    const again = await long.query('https://ttl-long.test/');
    const words = [await long.query('https://words.test/'), await long.query('https://words.test/')];
    return { first, again, words };`, env);
  assert.deepEqual(run.value.again, run.value.first);
  assert.deepEqual(run.value.words[1], run.value.words[0]);
  const names = asked(trusted, mark);
  const count = (name) => names.filter((one) => one === name).length;
  assert.equal(count('ttl-zero.test'), 3);
  assert.equal(count('ttl-one.test'), 2);
  assert.equal(count('ttl-long.test'), 1);
  assert.equal(count('words.test'), 1);
});

test('a certificate the trust setting does not cover: URL unchanged, nothing cached', async () => {
  const mark = stranger.output().length;
  const run = await inChild(ns, `
    const dns = new addon.HttpDNS(5, 60);
    return [await dns.query('https://untrusted.test/a'), await dns.query('https://untrusted.test/a')];`,
  { ...env, VIRAV_HTTPDNS_ENDPOINT: 'https://10.84.0.2:8443' });
  const unchanged = { url: 'https://untrusted.test/a', ipText: '', ip: '', domain: 'untrusted.test' };
  assert.deepEqual(run.value, [unchanged, unchanged]);
  const log = stranger.output().slice(mark);
  // Each query connected again, and none got past the handshake.
  assert.equal(log.split('\n').filter((line) => line === 'CONNECTION').length, 2, log);
  assert.ok(!log.includes('GET '), log);
  assertNoSecrets(run);
});

test('where the system refuses echo sockets, an answer with ";" gives no address', async () => {
  const run = await inChild(refusing, `
    const dns = new addon.HttpDNS(5, 60);
    return [await dns.query('https://pair.test/a'), await dns.query('https://one.test/a')];`, env);
  assert.deepEqual(run.value, [
    { url: 'https://pair.test/a', ipText: `${silent};${answering}`, ip: '', domain: 'pair.test' },
    { url: `http://${answering}/a`, ipText: answering, ip: answering, domain: 'one.test' },
  ]);
});

test('no endpoint set: every query fails as a transport failure', async () => {
  const run = await inChild(ns, `
    return new addon.HttpDNS(5, 60).query('https://one.test/a');`, { ...env, VIRAV_HTTPDNS_ENDPOINT: '' });
  assert.deepEqual(run.value, { url: 'https://one.test/a', ipText: '', ip: '', domain: 'one.test' });
});

test('argument errors throw at once; query on another receiver throws', async () => {
  const require = createRequire(import.meta.url);
  const addon = require(process.env.NAME_LOOKUP_ADDON);
  assert.throws(() => new addon.HttpDNS(5), { code: 'NumberExpected', message: 'expected Number, got Undefined' });
  assert.throws(() => new addon.HttpDNS('5', 1), { code: 'NumberExpected' });
  const dns = new addon.HttpDNS(5, 60);
  assert.throws(() => dns.query(42), { code: 'StringExpected', message: 'expected String, got Number 42' });
  assert.throws(() => dns.query.call({}, 'https://one.test/'), TypeError);
  assert.throws(() => dns.query.call(new (class Other {})(), 'https://one.test/'), TypeError);
  assert.ok(dns instanceof addon.HttpDNS);
});
