// trace from one host namespace to another through two router namespaces joined by veth pairs
// (10.84.1.0/24, 10.84.2.0/24, 10.84.3.0/24), against tracepath -n over the same route; and a
// namespace with nothing but its loopback for the traces that never start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { namespace, link, inside, run, inChild, removeNamespaces } from './namespaces.mjs';

let source;
let lone;

before(() => {
  source = namespace('th1');
  const r1 = namespace('tr1');
  const r2 = namespace('tr2');
  const target = namespace('th2');
  lone = namespace('tlo');
  link(source, '10.84.1.2/24', r1, '10.84.1.1/24');
  link(r1, '10.84.2.1/24', r2, '10.84.2.2/24');
  link(r2, '10.84.3.1/24', target, '10.84.3.2/24');
  run('ip', '-n', source, 'route', 'add', 'default', 'via', '10.84.1.1');
  run('ip', '-n', r1, 'route', 'add', '10.84.3.0/24', 'via', '10.84.2.2');
  run('ip', '-n', r2, 'route', 'add', '10.84.1.0/24', 'via', '10.84.2.1');
  run('ip', '-n', target, 'route', 'add', 'default', 'via', '10.84.3.1');
  for (const router of [r1, r2]) inside(router, 'sysctl', '-q', '-w', 'net.ipv4.ip_forward=1');
  // Every probe gets its answer: no ICMP rate limit on the way.
  for (const one of [r1, r2, target]) inside(one, 'sysctl', '-q', '-w', 'net.ipv4.icmp_ratelimit=0');
});
after(removeNamespaces);

// tracepath's hop addresses, by hop number.
function tracepathHops(name, address) {
  const hops = [];
  for (const line of inside(name, 'tracepath', '-n', address).split('\n')) {
    const found = /^\s*(\d+):\s+(\d+\.\d+\.\d+\.\d+)\s/.exec(line);
    if (found && hops[Number(found[1]) - 1] === undefined) hops[Number(found[1]) - 1] = found[2];
  }
  return hops;
}

test('the hops of a trace are those tracepath finds, with their TTLs', async () => {
  const expected = tracepathHops(source, '10.84.3.2');
  assert.deepEqual(expected, ['10.84.1.1', '10.84.2.2', '10.84.3.2']);
  const { value, stdout, stderr } = await inChild(source, `return addon.trace('10.84.3.2');`);
  assert.deepEqual(Object.keys(value), ['host', 'hops', 'probeTime']);
  assert.equal(value.host, '10.84.3.2');
  assert.deepEqual(value.hops.map((hop) => hop.ipAddress), expected);
  assert.deepEqual(value.hops.map((hop) => hop.hopNumber), [1, 2, 3]);
  for (const hop of value.hops) {
    assert.deepEqual(Object.keys(hop), ['hopNumber', 'ipAddress', 'latency', 'ttl']);
    assert.equal(hop.ttl, 65 - hop.hopNumber);
    assert.ok(hop.latency >= 0 && hop.latency < 1000, `latency ${hop.latency}`);
  }
  assert.equal(value.probeTime, 0);
  assert.equal(stdout + stderr, '');
});

test('maxHop 2 stops at hop 2; dstIp redirects while host keeps the caller\'s text', async () => {
  const { value } = await inChild(source, `return Promise.all([
    addon.trace('10.84.3.2', { maxHop: 2, receiveTimeout: 1 }),
    addon.trace('10.84.2.2', { dstIp: '10.84.3.2', srcIp: 'nothing.invalid', sendRate: 1000 }),
    addon.trace('10.84.2.2', { dstIp: 'nothing.invalid', maxHop: undefined }),
  ]);`);
  assert.deepEqual(value[0].hops.map((hop) => [hop.hopNumber, hop.ipAddress]), [[1, '10.84.1.1'], [2, '10.84.2.2']]);
  assert.equal(value[1].host, '10.84.2.2');
  assert.deepEqual(value[1].hops.map((hop) => hop.ipAddress), ['10.84.1.1', '10.84.2.2', '10.84.3.2']);
  assert.deepEqual(value[2].hops.map((hop) => hop.ipAddress), ['10.84.1.1', '10.84.2.2']);
});

test('a trace that fails writes its error on standard output and gives the host alone', async () => {
  const { value, stdout } = await inChild(source, `return addon.trace('10.84.3.2', { srcIp: '10.84.3.2' });`);
  assert.deepEqual(value, { host: '10.84.3.2' });
  assert.match(stdout, /^tracer\.trace error: bind: .+$/);
});

test('traces that never start give the host alone and print nothing', async () => {
  const { value, stdout, stderr } = await inChild(lone, `return Promise.all([
    addon.trace('nothing.invalid'), addon.trace(''), addon.trace('10.84.3.2', null)]);`);
  assert.deepEqual(value, [{ host: 'nothing.invalid' }, { host: '' }, { host: '10.84.3.2' }]);
  assert.equal(stdout + stderr, '');
});

test('wrongly typed options throw at once', async () => {
  const { value } = await inChild(lone, `
    const codes = [];
    for (const option of [{ maxHop: null }, { srcIp: 5 }, { traceTimeout: '3' }, 5, 'x']) {
      try { addon.trace('10.84.3.2', option); codes.push('no throw'); } catch (error) { codes.push(error.code); }
    }
    return codes;`);
  assert.deepEqual(value, ['NumberExpected', 'StringExpected', 'NumberExpected', 'ObjectExpected', 'ObjectExpected']);
});
