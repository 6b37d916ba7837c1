// ping inside network namespaces of the test: one plain, one whose nftables rule drops the echo
// request with sequence number 1 of every series, and one whose net.ipv4.ping_group_range leaves
// the process out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { namespace, nft, inChild, removeNamespaces } from './namespaces.mjs';

let plain;
let dropping;
let refusing;

before(() => {
  plain = namespace('png');
  dropping = namespace('pdr');
  nft(dropping, `table inet name_lookup_test {
  chain out { type filter hook output priority 0; icmp type echo-request icmp sequence 1 drop; }
}
`);
  refusing = namespace('prf', { range: '1 0' });
});
after(removeNamespaces);

test('ping 127.0.0.1 with count 4: no loss, TTL 64, the fastest reply below 1 ms', async () => {
  const started = Date.now();
  const { value } = await inChild(plain, `return addon.ping('127.0.0.1', 4);`);
  const took = Date.now() - started;
  assert.deepEqual(Object.keys(value), ['host', 'ip', 'ttl', 'averageLatency', 'maxLatency', 'minLatency', 'packetLoss']);
  assert.equal(value.host, '127.0.0.1');
  assert.equal(value.ip, '127.0.0.1');
  assert.equal(value.ttl, 64);
  assert.equal(value.packetLoss, 0);
  // Loopback answers well below a millisecond; under a machine busy with other tests a wake-up
  // of the worker may add some to single replies, never to all of them.
  assert.ok(value.minLatency >= 0 && value.minLatency < 1, `minLatency ${value.minLatency}`);
  assert.ok(value.maxLatency < 50, `maxLatency ${value.maxLatency}`);
  assert.ok(value.minLatency <= value.averageLatency && value.averageLatency <= value.maxLatency);
  assert.ok(took >= 3000, `four requests on a one-second grid took ${took} ms`);
});

test('one request per series dropped: counts 3 and 8 lose 33.33 and 12.5 per cent', async () => {
  const { value } = await inChild(dropping, `
    return Promise.all([addon.ping('127.0.0.1', 3), addon.ping('127.0.0.1', 8)]);`);
  assert.equal(value[0].packetLoss, 33.33);
  assert.equal(value[1].packetLoss, 12.5);
  for (const one of value) assert.equal(one.ttl, 64);
});

test('ping ::1 over the IPv6 echo socket gives its hop limit', async () => {
  const { value } = await inChild(plain, `return addon.ping('::1', 1);`);
  assert.equal(value.ip, '::1');
  assert.equal(value.ttl, 64);
  assert.equal(value.packetLoss, 0);
});

test('count 0, a host with a port, the empty host and a wrong argument', async () => {
  const { value } = await inChild(plain, `
    let thrown;
    try { addon.ping('127.0.0.1', '4'); } catch (error) { thrown = error.code; }
    return [await addon.ping('127.0.0.1', 0), await addon.ping('127.0.0.1:80', 1), await addon.ping('', 1), thrown];`);
  assert.deepEqual(value[0], { host: '127.0.0.1', ip: '127.0.0.1', packetLoss: 100 });
  assert.deepEqual(Object.keys(value[1]), ['host', 'error']);
  assert.equal(value[1].host, '127.0.0.1:80');
  assert.ok(value[1].error.length > 0);
  assert.deepEqual(value[2], { host: '' });
  assert.equal(value[3], 'NumberExpected');
});

test('where the system refuses the echo socket, ping answers the system\'s error', async () => {
  const { value } = await inChild(refusing, `return addon.ping('127.0.0.1', 2);`);
  assert.deepEqual(value, { host: '127.0.0.1', ip: '127.0.0.1', error: 'Permission denied' });
});
