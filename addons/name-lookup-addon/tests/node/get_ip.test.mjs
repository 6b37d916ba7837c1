// getIp inside a network namespace of the test, against node's own look-up through the same
// system resolver.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { namespace, inChild, removeNamespaces } from './namespaces.mjs';

let ns;
before(() => { ns = namespace('ip'); });
after(removeNamespaces);

test('getIp gives the resolver\'s first address, or "" for a name that does not resolve', async () => {
  const { value } = await inChild(ns, `
    const { lookup } = require('node:dns').promises;
    return {
      localhost: await addon.getIp('localhost'),
      expected: (await lookup('localhost', { all: true, verbatim: true }))[0].address,
      literal: await addon.getIp('2001:DB8::1'),
      invalid: await addon.getIp('nothing.invalid'),
      withPort: await addon.getIp('127.0.0.1:80'),
      empty: await addon.getIp(''),
    };`);
  assert.equal(value.localhost, value.expected);
  assert.equal(value.literal, '2001:db8::1');
  assert.equal(value.invalid, '');
  assert.equal(value.withPort, '');
  assert.equal(value.empty, '');
});

test('getIp without a string throws at once', async () => {
  const { value } = await inChild(ns, `
    try { addon.getIp(7); return 'no throw'; } catch (error) { return [error.code, error.message]; }`);
  assert.deepEqual(value, ['StringExpected', 'expected String, got Number 7']);
});
