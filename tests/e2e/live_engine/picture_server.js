'use strict';
// A loopback HTTP server of one picture for the live cases' image requests: "/mark.png" is a
// 64 x 32 PNG, every other path answers 404 with an HTML page; every path asked for is pushed to
// `gets`.

const http = require('http');
const path = require('path');
const { encodePng } = require(path.join(process.env.HUB_CLIENT, 'png_image'));

// A loopback server of one 64 x 32 picture; every other path answers 404 with an HTML page.
async function pictureServer(gets) {
  const picture = encodePng(64, 32, Buffer.alloc(64 * 32 * 4, 0xC0));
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
