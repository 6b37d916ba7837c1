// An image downloaded over HTTPS inside node through an add-on that carries the image
// downloader, in a node process that required every add-on of the build's bin/ first and loaded
// the command hub through the frame-reader add-on: a server of its own with its own certificate
// authority, trusted through "--image-download-ca-file="; that process maps no libcrypto, libssl,
// libcurl or libssh2 (node keeps the only OpenSSL), and the dynamic linker binds no OpenSSL
// symbol that our add-on asks for to node's own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync, crc32 } from 'node:zlib';

const addonPath = process.env.IMAGE_DOWNLOAD_ADDON;
const addonDir = process.env.VIRAV_ADDON_DIR;
// The delivered add-ons, all of which bin/ holds beside any others.
const deliveredAddons = ['geo-probe-addon.node', 'ipc-addon.node', 'name-lookup-addon.node',
  'netprobe-addon.node', 'plugin-frame-reader.node', 'plugin-verez-addon.node', 'unpack-addon.node',
  'window-catalog-addon.node'];
const secondOpenSsl = /lib(crypto|ssl|curl[^/]*|ssh2)\.so/;
const dir = mkdtempSync(join(tmpdir(), 'image-download-node-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

// A PNG of the size, grey pixels.
function png(width, height) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 0;
  const rows = Buffer.alloc((width + 1) * height, 0x80);
  for (let y = 0; y < height; y++) rows[y * (width + 1)] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// A certificate authority of the test and a server certificate for 127.0.0.1 that it signed.
function authority() {
  const file = (name) => join(dir, name);
  const openssl = (...args) => execFileSync('openssl', args, { stdio: 'pipe' });
  openssl('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=image test CA',
    '-keyout', file('ca.key'), '-out', file('ca.pem'));
  openssl('req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
    '-keyout', file('server.key'), '-out', file('server.csr'));
  writeFileSync(file('server.ext'), 'subjectAltName=IP:127.0.0.1\n');
  openssl('x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-days', '2', '-extfile', file('server.ext'), '-out', file('server.pem'));
  return { ca: file('ca.pem'), key: file('server.key'), cert: file('server.pem') };
}

// An HTTPS server in a node process of its own that answers every GET with the picture.
async function server(files, picture) {
  writeFileSync(join(dir, 'picture.png'), picture);
  const script = `const fs = require('fs');
const server = require('https').createServer({ key: fs.readFileSync(${JSON.stringify(files.key)}),
  cert: fs.readFileSync(${JSON.stringify(files.cert)}) },
  (request, response) => response.end(fs.readFileSync(${JSON.stringify(join(dir, 'picture.png'))})));
server.listen(0, '127.0.0.1', () => console.log(server.address().port));`;
  const child = spawn(process.execPath, ['-e', script], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(child.stdout, 'data');
  return { child, port: Number(String(line).trim()) };
}

// The download in a node process of its own that first requires every add-on of bin/ and has
// the frame-reader add-on load the command hub beside it, with the dynamic linker's bindings
// written to files; its outcome, the add-ons it required, the libraries it maps afterwards and
// the binding lines.
function downloadInNode(url, settings) {
  const trace = join(dir, `bindings-${Date.now()}`);
  const script = `const fs = require('fs');
const path = require('path');
const dir = ${JSON.stringify(addonDir)};
const required = fs.readdirSync(dir).filter((name) => name.endsWith('.node'));
for (const name of required) require(path.join(dir, name));
const hubImage = require(path.join(dir, 'plugin-frame-reader.node')).m_closure_read_random_data_copied(64, 0);
const addon = require(${JSON.stringify(addonPath)});
let outcome;
try { outcome = addon.download(${JSON.stringify(url)}); }
catch (error) { outcome = { error: error.message }; }
const mapped = [...new Set(fs.readFileSync('/proc/self/maps', 'utf8').split('\\n')
  .map((line) => line.split(/\\s+/)[5]).filter((file) => file && file.startsWith('/')))];
console.log(JSON.stringify({ outcome, required, mapped, hubRead: hubImage.m_read_error ?? 0 }));`;
  const run = spawnSync(process.execPath, ['-e', script, '--',
    '--image-download-time-limit-sec=20', ...settings],
  { encoding: 'utf8', timeout: 60000, env: { ...process.env, LD_DEBUG: 'bindings', LD_DEBUG_OUTPUT: trace } });
  assert.equal(run.status, 0, run.stderr);
  const lines = readdirSync(dir).filter((name) => join(dir, name).startsWith(trace))
    .flatMap((name) => readFileSync(join(dir, name), 'utf8').split('\n'));
  return { ...JSON.parse(run.stdout.trim().split('\n').pop()), bindings: lines,
    console: run.stdout + run.stderr };
}

const openSslSymbol = /^(SSL|SSL_CTX|TLS|DTLS|EVP|OPENSSL|OSSL|CRYPTO|ERR|X509|BIO|RAND|PEM|ENGINE|BN|RSA|EC|ECDSA|DH|DSA|HMAC|SHA\d*|MD5|ASN1|OBJ|d2i|i2d|PKCS\d*)_/;

test('an HTTPS image downloads inside node beside every add-on, with no second OpenSSL mapped', async () => {
  const files = authority();
  const { child, port } = await server(files, png(37, 21));
  try {
    const url = `https://127.0.0.1:${port}/picture.png`;
    const trusted = downloadInNode(url, ['--console-log=0', `--image-download-ca-file=${files.ca}`]);
    assert.deepEqual(trusted.outcome, { width: 37, height: 21 });
    for (const name of deliveredAddons) assert.ok(trusted.required.includes(name), `${name} was not required`);
    assert.equal(trusted.hubRead, 0, 'the frame-reader add-on did not read through the command hub');
    assert.ok(trusted.mapped.some((file) => file.includes('libplugin-command-hub')), 'the command hub is not loaded');
    assert.deepEqual(trusted.mapped.filter((file) => secondOpenSsl.test(file)), []);
    // Bindings of the add-on and of the libcurl it loads to node's own symbols.
    const ours = trusted.bindings.filter((line) => line.includes('binding file ') &&
      line.split(' to ')[0].includes(addonPath));
    assert.ok(ours.length > 0, 'no bindings of the add-on were traced');
    const toNode = ours.filter((line) => line.includes(` to ${process.execPath} `))
      .map((line) => /symbol `([^']+)'/.exec(line)?.[1]).filter((name) => name && openSslSymbol.test(name));
    assert.deepEqual(toNode, []);
    // The server's authority is not among the system's: without the setting the check fails,
    // and the attempt's failure (on the console) is the certificate's.
    const untrusted = downloadInNode(url, ['--console-log=1']);
    assert.match(untrusted.outcome.error ?? '', /reach max count: 1/);
    assert.match(untrusted.console, /SSL certificate problem: certificate verify error: /);
  } finally {
    child.kill();
  }
});

test('no add-on of bin/, nor the command hub or the test add-on, links libcurl, libssl, libcrypto or libssh2', () => {
  const files = readdirSync(addonDir).filter((name) => name.endsWith('.node') || name.startsWith('libplugin-command-hub'))
    .map((name) => join(addonDir, name));
  for (const file of [...files, addonPath]) {
    const libraries = execFileSync('ldd', [file], { encoding: 'utf8' });
    assert.doesNotMatch(libraries, secondOpenSsl, file);
  }
});
