// dnsLookup and nslookup inside a network namespace of the test (in_network_namespace.sh): its
// /etc/resolv.conf names a dnsmasq on 127.0.0.1:53 with the search domain zone.test, its
// /etc/hosts names hosted.test, and a second dnsmasq on 127.0.0.1:5353 is the public resolver.
// Addresses are checked against node's own dns.promises.Resolver on the same servers; key orders
// and left-out keys against the result tables. Nothing here reaches beyond the namespace's
// loopback interface.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { promises as dns } from 'node:dns';
import { childNode as spawnChild } from './child_node.mjs';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(import.meta.url);
const addonPath = process.env.NETPROBE_ADDON;
const skip = process.env.NETPROBE_NO_NAMESPACE ?? false;
const dir = mkdtempSync(join(tmpdir(), 'netprobe-lookups-'));
const deadline = 15000;
const children = [];
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
  rmSync(dir, { recursive: true, force: true });
});

const manyNames = Array.from({ length: 200 }, (_, index) => `h${index}.test`);
const manyAddress = (index) => `10.3.${index >> 8}.${index & 255}`;

// One dnsmasq of the test on 127.0.0.1 at the port, with the records both resolvers share and
// those of its own.
async function dnsmasq(port, own) {
  const hosts = join(dir, `many-${port}`);
  writeFileSync(hosts, manyNames.map((name, index) => `${manyAddress(index)} ${name}\n`).join(''));
  const child = spawn('/usr/sbin/dnsmasq', ['--keep-in-foreground', '--conf-file=/dev/null', '--no-resolv',
    '--no-hosts', '--no-poll', '--listen-address=127.0.0.1', '--bind-interfaces', `--port=${port}`,
    '--user=root', '--group=root', '--pid-file=', '--local=/test/', `--addn-hosts=${hosts}`,
    '--host-record=a.test,10.0.0.1', '--host-record=six.test,fd00::6',
    '--host-record=both.test,10.0.0.2,fd00::2', '--host-record=end.test,10.0.0.3,fd00::3',
    '--cname=middle.test,end.test', '--cname=chain.test,middle.test',
    '--host-record=hosted.test,10.99.0.1', '--host-record=short.zone.test,10.9.0.1', ...own],
  { stdio: ['ignore', 'ignore', 'pipe'] });
  children.push(child);
  let log = '';
  child.stderr.on('data', (chunk) => { log += chunk; });
  const resolver = new dns.Resolver({ timeout: 200, tries: 1 });
  resolver.setServers([`127.0.0.1:${port}`]);
  const until = Date.now() + deadline;
  for (;;) {
    try {
      await resolver.resolve4('a.test');
      return { child, resolver, log: () => log };
    } catch (error) {
      if (Date.now() > until) throw new Error(`dnsmasq on ${port} did not answer: ${error.code} ${log}`);
    }
  }
}

let system;
let publicResolver;
let addon;

before(async () => {
  if (skip) return;
  system = await dnsmasq(53, ['--host-record=where.test,10.53.0.53']);
  publicResolver = await dnsmasq(5353, ['--host-record=where.test,10.54.0.54']);
  process.env.VIRAV_PUBLIC_RESOLVER_SERVERS = '127.0.0.1:5353';
  addon = require(addonPath);
});

after(() => {
  for (const child of children) child.kill();
});

// The addresses node's own resolver finds: A records, else AAAA records.
async function nodeAddresses(resolver, name) {
  try {
    return await resolver.resolve4(name);
  } catch {
    return await resolver.resolve6(name);
  }
}

const childNode = (script, env) => spawnChild(addonPath, script, env, deadline);

test('dnsLookup reports every address record with its owner name, in the table\'s key order', { skip }, async () => {
  const cases = [
    ['a.test', ['10.0.0.1'], 'a.test.'],
    ['six.test', ['fd00::6'], 'six.test.'],
    ['both.test', ['10.0.0.2'], 'both.test.'],
    ['where.test', ['10.53.0.53'], 'where.test.'],
  ];
  for (const [host, addresses, name] of cases) {
    const before = Date.now();
    const result = await addon.dnsLookup(host);
    assert.deepEqual(Object.keys(result), ['host', 'resolvedAddresses', 'timestamp'], host);
    assert.equal(result.host, host);
    assert.deepEqual(result.resolvedAddresses, addresses.map((address) => ({ address, name })), host);
    assert.deepEqual(result.resolvedAddresses.map((data) => data.address), await nodeAddresses(system.resolver, host));
    assert.ok(Number.isInteger(result.timestamp) && result.timestamp >= before && result.timestamp <= Date.now());
  }
});

test('dnsLookup of a CNAME chain names the last target as alias and as every owner', { skip }, async () => {
  const result = await addon.dnsLookup('chain.test');
  assert.deepEqual(Object.keys(result), ['host', 'alias', 'resolvedAddresses', 'timestamp']);
  assert.equal(result.host, 'chain.test');
  assert.equal(result.alias, 'end.test.');
  assert.deepEqual(result.resolvedAddresses, [{ address: '10.0.0.3', name: 'end.test.' }]);
  assert.deepEqual(await system.resolver.resolve4('chain.test'), ['10.0.0.3']);
});

test('dnsLookup takes the hosts file first, the search list, literals and the empty name', { skip }, async () => {
  const hosted = await addon.dnsLookup('hosted.test');
  assert.deepEqual(hosted.resolvedAddresses, [{ address: '10.7.7.7', name: 'hosted.test' }]);
  assert.deepEqual(await system.resolver.resolve4('hosted.test'), ['10.99.0.1'], 'the server itself says otherwise');
  const searched = await addon.dnsLookup('short');
  assert.equal(searched.host, 'short');
  assert.deepEqual(searched.resolvedAddresses, [{ address: '10.9.0.1', name: 'short.zone.test.' }]);
  for (const literal of ['10.1.2.3', '::1', '2001:db8::7']) {
    const result = await addon.dnsLookup(literal);
    assert.deepEqual(Object.keys(result), ['host', 'resolvedAddresses', 'timestamp']);
    assert.deepEqual(result.resolvedAddresses, [{ address: literal, name: literal }]);
  }
  assert.deepEqual(await addon.dnsLookup(''), { host: '' });
});

test('a missing name keeps its host in dnsLookup and empties it in nslookup', { skip }, async () => {
  assert.deepEqual(await addon.dnsLookup('missing.test'),
    { host: 'missing.test', error: 'no record found for missing.test. IN AAAA' });
  assert.deepEqual(await addon.nslookup('missing.test'),
    { host: '', error: 'no record found for missing.test. IN AAAA' });
  await assert.rejects(system.resolver.resolve4('missing.test'), { code: 'ENOTFOUND' });
});

test('nslookup asks the public resolver and reports bare addresses with the query time', { skip }, async () => {
  const cases = [
    ['a.test', ['10.0.0.1']],
    ['six.test', ['fd00::6']],
    ['both.test', ['10.0.0.2']],
    ['chain.test', ['10.0.0.3']],
    ['where.test', ['10.54.0.54']],
    ['hosted.test', ['10.7.7.7']],
  ];
  for (const [host, addresses] of cases) {
    const before = Date.now();
    const result = await addon.nslookup(host);
    assert.deepEqual(Object.keys(result), ['host', 'resolvedIps', 'queryTime', 'timestamp'], host);
    assert.equal(result.host, host);
    assert.deepEqual(result.resolvedIps, addresses, host);
    if (host !== 'hosted.test') assert.deepEqual(result.resolvedIps, await nodeAddresses(publicResolver.resolver, host));
    assert.ok(Number.isInteger(result.queryTime) && result.queryTime >= 0 && result.queryTime <= Date.now() - before);
    assert.ok(Number.isInteger(result.timestamp) && result.timestamp >= before && result.timestamp <= Date.now());
  }
  assert.deepEqual(await addon.nslookup(''), { host: '' });
  assert.deepEqual((await addon.nslookup('10.1.2.3')).resolvedIps, ['10.1.2.3']);
  assert.ok(!publicResolver.log().includes('short'), 'the public resolver has no search list');
});

test('an unreadable system configuration sends dnsLookup to the public resolver', { skip }, async () => {
  const script = `addon.dnsLookup('where.test').then((r) => console.log(JSON.stringify(r)));`;
  const [unreadable] = await childNode(script, { VIRAV_RESOLV_CONF: join(dir, 'no-such-file') });
  const [directory] = await childNode(script, { VIRAV_RESOLV_CONF: dir });
  for (const result of [unreadable, directory])
    assert.deepEqual(result.resolvedAddresses, [{ address: '10.54.0.54', name: 'where.test.' }]);
});

test('the system configuration\'s own options hold: one attempt of one second at a silent server', { skip }, async () => {
  const silent = createSocket('udp4');
  let asked = 0;
  silent.on('message', () => { asked += 1; });
  await new Promise((resolve) => silent.bind(53, '127.0.0.2', resolve));
  try {
    const conf = join(dir, 'silent.conf');
    writeFileSync(conf, 'nameserver 127.0.0.2\noptions timeout:1 attempts:1\n');
    const started = Date.now();
    const [result] = await childNode(`addon.dnsLookup('a.test').then((r) => console.log(JSON.stringify(r)));`,
      { VIRAV_RESOLV_CONF: conf });
    assert.deepEqual(result, { host: 'a.test', error: 'request timed out' });
    assert.equal(asked, 2, 'one A and one AAAA query');
    assert.ok(Date.now() - started < 8000, 'not the defaults of 5 s and 2 attempts');
  } finally {
    silent.close();
  }
});

test('getPublicIp without a route beyond the namespace resolves with "" after every default entry', { skip }, async () => {
  const [result] = await childNode(`addon.getPublicIp().then((ip) => console.log(JSON.stringify(ip)));`,
    { VIRAV_PUBLIC_ADDRESS_SERVICES: undefined });
  assert.equal(result, '');
});

test('arguments that are no string throw StringExpected at once; extra ones are ignored', { skip }, async () => {
  const cases = [
    [() => addon.dnsLookup(42), 'expected String, got Number 42'],
    [() => addon.dnsLookup({ host: 'a.test' }), 'expected String, got Object {"host":"a.test"}'],
    [() => addon.nslookup(), 'expected String, got Undefined'],
    [() => addon.nslookup(true), 'expected String, got Boolean true'],
  ];
  for (const [call, message] of cases)
    assert.throws(call, (error) => error.code === 'StringExpected' && error.message === message, message);
  assert.deepEqual((await addon.dnsLookup('a.test', 'extra', 7)).resolvedAddresses, [{ address: '10.0.0.1', name: 'a.test.' }]);
});

test('200 overlapping look-ups settle apart, each with its own answer', { skip }, async () => {
  const results = await Promise.all(manyNames.map((name, index) =>
    (index % 2 ? addon.nslookup(name) : addon.dnsLookup(name))));
  results.forEach((result, index) => {
    const address = manyAddress(index);
    if (index % 2) assert.deepEqual(result.resolvedIps, [address], manyNames[index]);
    else assert.deepEqual(result.resolvedAddresses, [{ address, name: `${manyNames[index]}.` }], manyNames[index]);
  });
});

test('node exits by itself once the look-ups have settled', { skip }, async () => {
  const lines = await childNode(`Promise.all([addon.dnsLookup('a.test'), addon.nslookup('six.test'),
    addon.dnsLookup('missing.test'), addon.nslookup('')]).then((all) => console.log(JSON.stringify(all.length)));`, {});
  assert.deepEqual(lines, [4]);
});
