'use strict';
// A loopback HTTP server of one picture for the live cases' image requests: "/mark.png" is a
// 64 x 32 PNG, every other path answers 404 with an HTML page; every path asked for is pushed to
// `gets`.

const http = require('http');
const zlib = require('zlib');

// A PNG of width x height grey pixels (8-bit RGBA, no filter).
function pngOf(width, height) {
  const table = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = table[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0); header.writeUInt32BE(height, 4); header[8] = 8; header[9] = 6;
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 4, 0xC0)]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  const signature = Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0))]);
}

// A loopback server of one 64 x 32 picture; every other path answers 404 with an HTML page.
async function pictureServer(gets) {
  const picture = pngOf(64, 32);
  const server = http.createServer((request, response) => {
    gets.push(request.url);
    if (request.url === '/mark.png') {
      response.writeHead(200, { 'Content-Type': 'image/png' });
      response.end(picture);
    } else {
      response.writeHead(404, { 'Content-Type': 'text/html' });
      response.end('<html><body>no such page</body></html>');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

module.exports = { pictureServer };
