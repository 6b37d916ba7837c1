// Captures whose window goes away under them, and a window server that goes away under the
// add-on: every promise resolves, empty once there is nothing to take, and node goes on.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { startWindows, startXServer, tools } from './x_session.mjs';

const require = createRequire(import.meta.url);
const childScript = fileURLToPath(new URL('./capture_child.mjs', import.meta.url));

test('captures of a window destroyed under them all resolve and node exits 0', async () => {
  const server = await startXServer();
  const client = await startWindows(['--window', 'victim', '--size', '400x300', '--name', 'V',
    '--pid', '--class', 'C']);
  try {
    const child = spawn(process.execPath, [childScript, tools.addon, String(client.ids.victim)],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    const exited = new Promise((resolve) => child.once('exit', (code, signal) =>
      resolve({ code, signal })));
    const lines = createInterface({ input: child.stdout });
    const output = [];
    const capturing = new Promise((resolve) => lines.on('line', (line) => {
      output.push(line);
      if (line === 'capturing') resolve();
    }));
    await capturing;
    await client.command('destroy victim', 'destroyed victim');
    child.stdin.end('gone\n');
    assert.deepEqual(await exited, { code: 0, signal: null });
    const seen = JSON.parse(output.at(-1));
    assert.deepEqual(seen.early, [0, 0]);
    assert.ok(seen.full > 0);
    assert.equal(seen.notUint8Array, 0);
    assert.deepEqual(seen.afterGone, [0, 0, 0, 0]);
  } finally {
    await client.stop();
    await server.stop();
  }
});

test('a killed window server gives empty lists and images and node stays up', async () => {
  const server = await startXServer();
  const client = await startWindows(['--window', 'w', '--size', '400x300', '--name', 'W',
    '--pid', '--class', 'C']);
  try {
    const addon = require(tools.addon);
    assert.equal(addon.getWindowList(false, false).length, 1);
    assert.equal(addon.getDisplayList(false, false).length, 1);
    const taken = await Promise.all([0, 1, 2, 3].map(() =>
      addon.getWindowImage(client.ids.w, false)));
    for (const image of taken) assert.ok(image.length > 0);
    // Captures waiting for a server that has stopped answering resolve when it dies. (Xlib ends
    // the process when a server dies during the round trips that XOpenDisplay makes after the
    // set-up, before a display exists to take an exit handler; a stopped server never gets
    // that far, so none of these can meet that.)
    await server.pause();
    const pending = [0, 1, 2, 3, 4, 5, 6, 7].map(() => addon.getWindowImage(client.ids.w, false));
    await server.kill('SIGKILL');
    const images = await Promise.all(pending);
    for (const image of images) assert.deepEqual(image, new Uint8Array(0));
    assert.deepEqual(addon.getWindowList(true, true), []);
    assert.deepEqual(addon.getWindowListWithMinimize(false, false), []);
    assert.deepEqual(addon.getDisplayList(true, false), []);
    assert.equal((await addon.getWindowImage(client.ids.w, false)).length, 0);
    assert.equal((await addon.getDisplayImage(1, true)).length, 0);
  } finally {
    await client.stop();
    await server.stop();
  }
});
