// The HTTP DNS service of the test: an HTTPS server on the address and port given, with the
// certificate and key given, answering GET /d?dn=<name>&token=<token> from a table of answers
// (name to [status, body]; unknown names get 404). Each request's target is written to standard
// output as a line "GET <target>", each accepted connection as "CONNECTION"; "READY" once it
// listens.
import { createServer } from 'node:https';
import { readFileSync } from 'node:fs';

const [host, port, cert, key, answersJson] = process.argv.slice(2);
const answers = JSON.parse(answersJson);
const server = createServer({ cert: readFileSync(cert), key: readFileSync(key) }, (request, response) => {
  process.stdout.write(`GET ${request.url}\n`);
  const name = new URL(request.url, 'https://x').searchParams.get('dn');
  const [status, body] = answers[name] ?? [404, ''];
  response.writeHead(status, { 'content-type': 'text/plain' });
  response.end(body);
});
server.on('connection', () => process.stdout.write('CONNECTION\n'));
server.listen(Number(port), host, () => process.stdout.write('READY\n'));
process.on('SIGTERM', () => process.exit(0));
