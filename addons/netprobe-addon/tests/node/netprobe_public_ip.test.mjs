// getPublicIp against address services of the test on 127.0.0.1 (a silent DNS server, a DNS
// stub and an HTTP echo, each logging what it is asked), each walk in a node of its own with its
// own VIRAV_PUBLIC_ADDRESS_SERVICES; then the libraries the add-on loads, and node's own https
// in a process that loaded it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createSocket } from 'node:dgram';
import { once } from 'node:events';
import { childNode as spawnChild } from './child_node.mjs';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const addonPath = process.env.NETPROBE_ADDON;
const dir = mkdtempSync(join(tmpdir(), 'netprobe-public-ip-'));
const deadline = 20000;
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

// The questions a DNS server was asked, as "name TYPE".
const asked = { silent: [], stub: [] };
const requested = [];
const typeNames = { 1: 'A', 16: 'TXT', 28: 'AAAA' };

// name and type of a query, and where its question ends.
function question(message) {
  const labels = [];
  let at = 12;
  while (message[at] !== 0) {
    labels.push(message.subarray(at + 1, at + 1 + message[at]).toString('latin1'));
    at += 1 + message[at];
  }
  return { name: labels.join('.'), type: message.readUInt16BE(at + 1), end: at + 5 };
}

// A reply with the records (type and data) under the question's name and the response code.
function reply(message, records, rcode = 0) {
  const { end } = question(message);
  const header = Buffer.alloc(12);
  header.writeUInt16BE(message.readUInt16BE(0), 0);
  header.writeUInt16BE(0x8180 | rcode, 2);
  header.writeUInt16BE(1, 4);
  header.writeUInt16BE(records.length, 6);
  const answers = records.map(([type, data]) => {
    const fixed = Buffer.alloc(12);
    fixed.writeUInt16BE(0xc00c, 0);
    fixed.writeUInt16BE(type, 2);
    fixed.writeUInt16BE(1, 4);
    fixed.writeUInt32BE(60, 6);
    fixed.writeUInt16BE(data.length, 10);
    return Buffer.concat([fixed, data]);
  });
  return Buffer.concat([header, message.subarray(12, end), ...answers]);
}

const txt = (text) => Buffer.concat([Buffer.from([text.length]), Buffer.from(text)]);
const stubAnswers = {
  'myip.test A': [[1, Buffer.from([192, 0, 2, 10])]],
  'myip6.test AAAA': [[28, Buffer.from('20010db8000000000000000000000042', 'hex')]],
  'txt.test TXT': [[16, txt('edns0-client-subnet 0.0.0.0/0')], [16, txt('198.51.100.20')]],
  'garbage.test TXT': [[16, txt('no address here')]],
};
const httpAnswers = {
  '/v6': [200, '  2001:DB8:0:0::5 \n'],
  '/v4': [200, '203.0.113.8'],
  '/bad': [200, 'not an address'],
  '/failing': [500, '192.0.2.99'],
};

let silent;
let stub;
let http;

function bound(socket) {
  return new Promise((resolve) => socket.bind(0, '127.0.0.1', () => resolve(socket.address().port)));
}

before(async () => {
  silent = createSocket('udp4');
  silent.on('message', (message) => {
    const { name, type } = question(message);
    asked.silent.push(`${name} ${typeNames[type]}`);
  });
  stub = createSocket('udp4');
  stub.on('message', (message, peer) => {
    const { name, type } = question(message);
    const key = `${name} ${typeNames[type]}`;
    asked.stub.push(key);
    const records = stubAnswers[key];
    stub.send(records ? reply(message, records) : reply(message, [], 3), peer.port, peer.address);
  });
  http = createServer((request, response) => {
    requested.push(request.url);
    const [status, body] = httpAnswers[request.url.split('?')[0]] ?? [404, ''];
    response.writeHead(status, { 'content-type': 'text/plain' });
    response.end(body);
  });
  http.listen(0, '127.0.0.1');
  await once(http, 'listening');
  silent.port = await bound(silent);
  stub.port = await bound(stub);
});

after(() => {
  silent.close();
  stub.close();
  http.close();
});

const dnsEntry = (socket, name, type) => `dns://127.0.0.1:${socket.port}/${name}?type=${type}`;
const httpEntry = (path, walk) => `http://127.0.0.1:${http.address().port}${path}?${walk}`;

const childNode = async (script, env) => (await spawnChild(addonPath, script, env, deadline)).pop();

const publicIp = (services) => childNode(`addon.getPublicIp('ignored', 1).then((ip) => console.log(JSON.stringify(ip)));`,
  { VIRAV_PUBLIC_ADDRESS_SERVICES: services.join(';') });

test('the first answering entry gives the address and later entries are never asked', async () => {
  const walks = [
    ['walk-a', [dnsEntry(silent, 'walk-a.test', 'A'), dnsEntry(stub, 'myip.test', 'A'), httpEntry('/v4', 'walk-a')], '192.0.2.10',
      ['walk-a.test A'], ['myip.test A']],
    ['walk-b', [dnsEntry(stub, 'myip6.test', 'AAAA'), httpEntry('/v4', 'walk-b')], '2001:db8::42', [], ['myip6.test AAAA']],
    ['walk-c', [dnsEntry(stub, 'txt.test', 'TXT'), httpEntry('/v4', 'walk-c')], '198.51.100.20', [], ['txt.test TXT']],
    ['walk-d', [dnsEntry(stub, 'walk-d.test', 'A'), dnsEntry(stub, 'garbage.test', 'TXT'), httpEntry('/bad', 'walk-d'),
      httpEntry('/failing', 'walk-d'), httpEntry('/v6', 'walk-d'), httpEntry('/v4', 'walk-d')], '2001:db8::5', [],
    ['walk-d.test A', 'garbage.test TXT']],
  ];
  const results = await Promise.all(walks.map(([, services]) => publicIp(services)));
  walks.forEach(([walk, , address, silentAsked, stubAsked], index) => {
    assert.equal(results[index], address, walk);
    assert.deepEqual(asked.silent.filter((key) => key.startsWith(walk)), silentAsked, walk);
    assert.deepEqual(asked.stub.filter((key) => stubAsked.includes(key)), stubAsked, walk);
  });
  assert.deepEqual(requested.filter((url) => url.endsWith('?walk-a') || url.endsWith('?walk-b') || url.endsWith('?walk-c')), []);
  assert.deepEqual(requested.filter((url) => url.endsWith('?walk-d')), ['/bad?walk-d', '/failing?walk-d', '/v6?walk-d']);
});

test('every entry failing gives an empty string, and an empty list too', async () => {
  const services = [dnsEntry(silent, 'walk-e.test', 'A'), dnsEntry(stub, 'walk-e.test', 'TXT'),
    httpEntry('/bad', 'walk-e'), httpEntry('/failing', 'walk-e'), 'http://127.0.0.1:1/'];
  const [all, none] = await Promise.all([publicIp(services), publicIp([])]);
  assert.equal(all, '');
  assert.equal(none, '');
  assert.deepEqual(asked.silent.filter((key) => key.startsWith('walk-e')), ['walk-e.test A']);
  assert.deepEqual(requested.filter((url) => url.endsWith('?walk-e')), ['/bad?walk-e', '/failing?walk-e']);
});

test('the add-on links GnuTLS and no libcurl, libssl or libcrypto, and keeps c-ares inside', () => {
  const libraries = execFileSync('ldd', [addonPath], { encoding: 'utf8' });
  assert.match(libraries, /libgnutls\.so\.30 => /);
  assert.doesNotMatch(libraries, /libcurl|libssl\.so|libcrypto\.so|libssh2/);
  assert.doesNotMatch(libraries, /libcares/);
  const dynamic = execFileSync('nm', ['-D', addonPath], { encoding: 'utf8' });
  assert.doesNotMatch(dynamic, / ares_/, 'c-ares is linked in and hidden');
  assert.deepEqual(dynamic.split('\n').filter((line) => / [TDB] /.test(line)).map((line) => line.split(' ').pop()),
    ['napi_register_module_v1']);
});

test('node\'s own https works in a process that loaded the add-on and used its HTTP client', async () => {
  const file = (name) => join(dir, name);
  const openssl = (...args) => execFileSync('openssl', args, { stdio: 'pipe' });
  openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=netprobe test CA',
    '-keyout', file('ca.key'), '-out', file('ca.pem'));
  openssl('req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-keyout', file('server.key'),
    '-out', file('server.csr'));
  writeFileSync(file('server.ext'), 'subjectAltName=IP:127.0.0.1\n');
  openssl('x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-days', '2', '-extfile', file('server.ext'), '-out', file('server.pem'));
  const script = `const https = require('https');
const fs = require('fs');
const server = https.createServer({ key: fs.readFileSync(${JSON.stringify(file('server.key'))}),
  cert: fs.readFileSync(${JSON.stringify(file('server.pem'))}) }, (request, response) => response.end('over tls'));
server.listen(0, '127.0.0.1', async () => {
  const ip = await addon.getPublicIp();
  https.get({ host: '127.0.0.1', port: server.address().port, ca: fs.readFileSync(${JSON.stringify(file('ca.pem'))}) },
    (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => { server.close(); console.log(JSON.stringify({ ip, body })); });
    }).on('error', (error) => { server.close(); console.log(JSON.stringify({ ip, error: error.message })); });
});`;
  const outcome = await childNode(script, { VIRAV_PUBLIC_ADDRESS_SERVICES: httpEntry('/v4', 'tls') });
  assert.deepEqual(outcome, { ip: '203.0.113.8', body: 'over tls' });
});
