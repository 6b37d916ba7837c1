// An image downloaded over HTTPS inside node through an add-on that carries the image
// downloader: a server of its own with its own certificate authority, trusted through
// "--image-download-ca-file=", and the dynamic linker's bindings of that process: no OpenSSL
// symbol that our add-on or the libcurl it links asks for is bound to node's own OpenSSL.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync, crc32 } from 'node:zlib';

const addonPath = process.env.IMAGE_DOWNLOAD_ADDON;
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

// The download in a node process of its own, with the dynamic linker's bindings written to
// files; its outcome and the binding lines.
function downloadInNode(url, settings) {
  const trace = join(dir, `bindings-${Date.now()}`);
  const script = `const addon = require(${JSON.stringify(addonPath)});
try { console.log(JSON.stringify(addon.download(${JSON.stringify(url)}))); }
catch (error) { console.log(JSON.stringify({ error: error.message })); }`;
  const run = spawnSync(process.execPath, ['-e', script, '--',
    '--image-download-time-limit-sec=20', ...settings],
  { encoding: 'utf8', timeout: 60000, env: { ...process.env, LD_DEBUG: 'bindings', LD_DEBUG_OUTPUT: trace } });
  assert.equal(run.status, 0, run.stderr);
  const lines = readdirSync(dir).filter((name) => join(dir, name).startsWith(trace))
    .flatMap((name) => readFileSync(join(dir, name), 'utf8').split('\n'));
  return { outcome: JSON.parse(run.stdout.trim().split('\n').pop()), bindings: lines,
    console: run.stdout + run.stderr };
}

const openSslSymbol = /^(SSL|SSL_CTX|TLS|DTLS|EVP|OPENSSL|OSSL|CRYPTO|ERR|X509|BIO|RAND|PEM|ENGINE|BN|RSA|EC|ECDSA|DH|DSA|HMAC|SHA\d*|MD5|ASN1|OBJ|d2i|i2d|PKCS\d*)_/;

test('an HTTPS image downloads inside node through the add-on, with no OpenSSL symbol of ours bound to node', async () => {
  const files = authority();
  const { child, port } = await server(files, png(37, 21));
  try {
    const url = `https://127.0.0.1:${port}/picture.png`;
    const trusted = downloadInNode(url, ['--console-log=0', `--image-download-ca-file=${files.ca}`]);
    assert.deepEqual(trusted.outcome, { width: 37, height: 21 });
    // Bindings of the add-on and of the libcurl it loads to node's own symbols.
    const ours = trusted.bindings.filter((line) => line.includes('binding file ') &&
      (line.includes(addonPath) || /libcurl(-gnutls)?\.so\.4/.test(line.split(' to ')[0])));
    assert.ok(ours.length > 0, 'no bindings of the add-on were traced');
    const toNode = ours.filter((line) => line.includes(` to ${process.execPath} `))
      .map((line) => /symbol `([^']+)'/.exec(line)?.[1]).filter((name) => name && openSslSymbol.test(name));
    assert.deepEqual(toNode, []);
    assert.ok(trusted.bindings.some((line) => line.includes('libcurl-gnutls.so.4')), 'libcurl-gnutls is not loaded');
    assert.ok(!trusted.bindings.some((line) => /libcurl\.so\.4/.test(line)), 'the OpenSSL libcurl is loaded');
    // The server's authority is not among the system's: without the setting the check fails,
    // and the attempt's failure (on the console) is libcurl's certificate error.
    const untrusted = downloadInNode(url, ['--console-log=1']);
    assert.match(untrusted.outcome.error ?? '', /reach max count: 1/);
    assert.match(untrusted.console, /CurlError \{\s+code: 60,/);
  } finally {
    child.kill();
  }
});

test('the add-on links the GnuTLS libcurl and no OpenSSL library of its own', () => {
  const needed = execFileSync('readelf', ['-d', addonPath], { encoding: 'utf8' });
  assert.match(needed, /\[libcurl-gnutls\.so\.4\]/);
  assert.doesNotMatch(needed, /\[lib(curl|ssl|crypto)\.so\.[0-9]+\]/);
});
