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
const lostServerChild = fileURLToPath(new URL('./lost_server_child.mjs', import.meta.url));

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
    // Captures waiting for a server that has stopped answering resolve when it dies.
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

test('a window server killed while captures and lists run leaves node up with empty answers',
  async () => {
    const server = await startXServer();
    const client = await startWindows(['--window', 'w', '--size', '400x300', '--name', 'W',
      '--pid', '--class', 'C']);
    try {
      const addon = require(tools.addon);
      // Each capture opens a connection of its own on a worker: the server goes while some are
      // being opened and others wait for answers, as the lists on this thread do.
      let killed = false;
      let rounds = 0;
      const running = (async () => {
        while (!killed) {
          await Promise.all([addon.getWindowImage(client.ids.w, false),
            addon.getDisplayImage(1, true), addon.getWindowImage(client.ids.w, true),
            addon.getDisplayImage(1, false)]);
          addon.getWindowList(false, false);
          rounds += 1;
        }
      })();
      const deadline = Date.now() + 20_000;
      while (rounds < 3 && Date.now() < deadline) {
        await new Promise((resolve) => setImmediate(resolve));
      }
      assert.ok(rounds >= 3);
      await server.kill('SIGKILL');
      killed = true;
      await running;
      assert.deepEqual(addon.getWindowList(true, true), []);
      assert.deepEqual(addon.getDisplayList(true, true), []);
      assert.equal((await addon.getWindowImage(client.ids.w, false)).length, 0);
    } finally {
      await client.stop();
      await server.stop();
    }
  });

// A server that goes deaf at each round trip of an open (the set-up, BIG-REQUESTS, the resource
// database, XKEYBOARD, MIT-SHM) and at the first call after it: every function answers empty and
// node ends by itself with 0, where Xlib's own exit ended it with 1 ("X connection to :N
// broken").
test('a window server lost at each round trip of an open leaves node up', async () => {
  for (const answers of [0, 1, 2, 3, 4, 5]) {
    const server = spawn(tools.fakeServer, ['--answers', String(answers)],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    try {
      const display = await new Promise((resolve, reject) => {
        createInterface({ input: server.stdout }).once('line', resolve);
        server.once('exit', () => reject(new Error('fake_x_server ended')));
      });
      const child = spawn(process.execPath, [lostServerChild, tools.addon],
        { stdio: ['ignore', 'pipe', 'pipe'],
          env: { ...process.env, DISPLAY: display.replace('display ', '') } });
      let out = '';
      let err = '';
      child.stdout.on('data', (chunk) => { out += chunk; });
      child.stderr.on('data', (chunk) => { err += chunk; });
      const ended = await new Promise((resolve) => child.once('exit', (code, signal) =>
        resolve({ code, signal })));
      assert.deepEqual(ended, { code: 0, signal: null }, `after ${answers} answers: ${err}`);
      // A display list that the server refuses writes "Error: 1000" first.
      assert.deepEqual(JSON.parse(out.trim().split('\n').at(-1)), { windows: 0, minimized: 0, displays: 0,
        images: [0, 0, 0, 0] }, `after ${answers} answers`);
    } finally {
      server.stdin.end();
      await new Promise((resolve) => {
        if (server.exitCode !== null) resolve();
        else server.once('exit', resolve);
      });
    }
  }
});
