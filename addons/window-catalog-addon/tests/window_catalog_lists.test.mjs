// The catalogue's lists and images in real node under an X server of the test's own with the
// test client's windows, checked against xwininfo, xrandr, pngcheck and ImageMagick.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

import {
  importedRgb, pngcheckPasses, pngRgb, pngSize, startWindows, startXServer, tools,
  xrandr, xrandrMonitors, xwininfoBounds,
} from './x_session.mjs';

const require = createRequire(import.meta.url);

const kExports = ['getDisplayList', 'getWindowList', 'setForegroundWindow',
  'getWindowListWithMinimize', 'getWindowImage', 'getDisplayImage', 'setWindowTop',
  'setWindowActive', 'getScreenRectByWindowId'];
const kWindowKeys = ['windowId', 'processId', 'currentProcessId', 'name', 'ownerName',
  'originWidth', 'originHeight', 'image', 'width', 'height', 'x', 'y'];
const kDisplayKeys = ['x', 'y', 'width', 'height', 'image', 'displayId', 'displayIndex',
  'rotation', 'scaleFactor', 'isActive', 'isMain', 'isBuiltin'];

// Each window apart from the others, so that each shows all its own pixels.
const kWindows = [
  ['in97', '97x97', '0,0', ['--name', 'Ninety-seven', '--pid', '--class', 'Catalog']],
  ['wide96', '96x200', '120,0', ['--name', 'Narrow', '--pid', '--class', 'Catalog']],
  ['high96', '200x96', '240,0', ['--name', 'Low', '--pid', '--class', 'Catalog']],
  ['unnamed', '150x120', '460,0', ['--pid', '--class', 'Catalog']],
  ['empty-name', '150x120', '630,0', ['--name', '', '--pid', '--class', 'Catalog']],
  ['no-pid', '150x120', '800,0', ['--name', 'No pid', '--class', 'Catalog']],
  ['no-class', '150x120', '970,0', ['--name', 'No class', '--pid']],
  ['unmapped', '150x120', '0,300', ['--name', 'Hidden', '--pid', '--class', 'Catalog',
    '--unmapped']],
  ['popup', '150x120', '170,300', ['--name', 'Menu', '--pid', '--class', 'Catalog',
    '--override-redirect']],
  ['big', '333x211', '340,300', ['--name', 'Big window ✓', '--pid', '--class', 'Catalog']],
];
// Topmost first: the client makes them in order, each above the one before.
const kListed = ['big', 'empty-name', 'in97'];

let server;
let client;
let addon;

before(async () => {
  server = await startXServer();
  const args = [];
  for (const [label, size, at, rest] of kWindows)
    args.push('--window', label, '--size', size, '--at', at, ...rest);
  client = await startWindows(args);
  addon = require(tools.addon);
});

after(async () => {
  await client?.stop();
  await server?.stop();
});

test('the nine functions are exported in their table order', () => {
  assert.deepEqual(Object.keys(addon), kExports);
});

test('the window list holds exactly the windows that pass the checks', () => {
  const list = addon.getWindowList(false, false);
  assert.deepEqual(list.map((w) => w.windowId), kListed.map((label) => client.ids[label]));
  for (const window of list) {
    assert.deepEqual(Object.keys(window), kWindowKeys);
    assert.equal(window.processId, client.pid);
    assert.equal(window.currentProcessId, process.pid);
    assert.equal(window.ownerName, 'Catalog');
    assert.ok(window.image instanceof Uint8Array);
    assert.equal(window.image.length, 0);
    assert.equal(window.originWidth, window.width);
    assert.equal(window.originHeight, window.height);
    const { x, y, width, height } = window;
    assert.deepEqual({ x, y, width, height }, xwininfoBounds(window.windowId));
  }
  assert.deepEqual(list.map((w) => w.name), ['Big window ✓', '', 'Ninety-seven']);
  assert.deepEqual(addon.getWindowListWithMinimize(false, false), list);
  // Without images the resize flag changes nothing.
  assert.deepEqual(addon.getWindowList(false, true), list);
});

test('window images are PNG thumbnails of 640 x 360 with the resize flag', () => {
  const list = addon.getWindowList(true, true);
  assert.equal(list.length, kListed.length);
  for (const window of list) {
    assert.ok(pngcheckPasses(window.image), `pngcheck refuses the image of ${window.windowId}`);
    assert.deepEqual(pngSize(window.image), { width: 640, height: 360 });
  }
  assert.deepEqual(addon.getWindowListWithMinimize(true, true), list);
});

test('window images without the resize flag are the window at its size, pixel for pixel', () => {
  const list = addon.getWindowList(true, false);
  assert.equal(list.length, kListed.length);
  for (const window of list) {
    assert.ok(pngcheckPasses(window.image));
    assert.deepEqual(pngSize(window.image), { width: window.width, height: window.height });
    assert.ok(pngRgb(window.image).equals(importedRgb(window.windowId)),
      `the pixels of ${window.windowId} differ from import's`);
  }
});

test('getWindowImage resolves the same images, empty for windows it cannot take', async () => {
  const big = client.ids.big;
  const [full, thumbnail, unmapped, unknown, minusOne] = await Promise.all([
    addon.getWindowImage(big, false), addon.getWindowImage(big, true),
    addon.getWindowImage(client.ids.unmapped, false), addon.getWindowImage(0x7ffffff0, false),
    addon.getWindowImage(-1, true)]);
  assert.ok(pngRgb(full).equals(importedRgb(big)));
  assert.deepEqual(pngSize(thumbnail), { width: 640, height: 360 });
  for (const empty of [unmapped, unknown, minusOne]) {
    assert.ok(empty instanceof Uint8Array);
    assert.equal(empty.length, 0);
  }
});

test('the display list is the monitor of the screen with its image', async () => {
  const displays = addon.getDisplayList(false, false);
  const monitors = xrandrMonitors();
  assert.equal(displays.length, monitors.length);
  displays.forEach((display, index) => {
    assert.deepEqual(Object.keys(display), kDisplayKeys);
    const { x, y, width, height } = display;
    assert.deepEqual({ x, y, width, height }, monitors[index]);
    assert.equal(display.displayIndex, index);
    assert.deepEqual(Object.keys(display.displayId), ['id']);
    assert.equal(display.image.length, 0);
    assert.equal(display.scaleFactor, 1);
    assert.equal(display.rotation, 0);
    assert.equal(display.isActive, true);
    assert.equal(display.isBuiltin, false);
  });
  assert.equal(displays.filter((d) => d.isMain).length, 1);

  const [display] = displays;
  const image = await addon.getDisplayImage(display.displayId.id, false);
  assert.ok(pngcheckPasses(image));
  assert.ok(pngRgb(image).equals(importedRgb('root', display)));
  const [withImage] = addon.getDisplayList(true, true);
  assert.ok(pngcheckPasses(withImage.image));
  assert.deepEqual(pngSize(withImage.image), { width: 640, height: 360 });
  assert.equal((await addon.getDisplayImage(12345, false)).length, 0);
});

test('monitors that xrandr sets are listed with their images', async () => {
  xrandr(['--setmonitor', 'left', '640/169x720/190+0+0', 'screen']);
  xrandr(['--setmonitor', 'right', '640/169x720/190+640+0', 'none']);
  const displays = addon.getDisplayList(false, false);
  const monitors = xrandrMonitors();
  assert.equal(displays.length, 2);
  assert.deepEqual(displays.map(({ x, y, width, height }) => ({ x, y, width, height })), monitors);
  assert.deepEqual(displays.map((d) => d.displayIndex), [0, 1]);
  assert.equal(displays.filter((d) => d.isMain).length, 1);
  for (const display of displays) {
    // An id above 2147483647 reaches the capture with its own bits.
    const image = await addon.getDisplayImage(display.displayId.id, false);
    assert.ok(pngRgb(image).equals(importedRgb('root', display)), `display ${display.displayId.id}`);
  }
  assert.ok(displays.some((d) => d.displayId.id > 0x7fffffff));
});

test('a string or a missing argument throws for each of the nine functions', () => {
  const calls = {
    getDisplayList: [[true, 'no'], ['yes', false], [true], []],
    getWindowList: [['yes', false], [false, 1], []],
    getWindowListWithMinimize: [[false, 'no'], [false]],
    getWindowImage: [['1', false], [1, 'no'], [1], []],
    getDisplayImage: [['1', false], [1, 0], []],
    setForegroundWindow: [['1'], []],
    setWindowTop: [['1'], []],
    setWindowActive: [['1'], [null]],
    getScreenRectByWindowId: [['1'], []],
  };
  assert.deepEqual(Object.keys(calls).sort(), [...kExports].sort());
  for (const [name, argumentLists] of Object.entries(calls)) {
    for (const args of argumentLists) {
      assert.throws(() => addon[name](...args), /Expected|expected/,
        `${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
    }
  }
});

test('activation calls answer true for any id and the window rectangle is zero', () => {
  for (const id of [client.ids.big, 0, -1, 123456789]) {
    assert.equal(addon.setForegroundWindow(id), true);
    assert.equal(addon.setWindowTop(id), true);
    assert.equal(addon.setWindowActive(id), true);
    const rectangle = addon.getScreenRectByWindowId(id);
    assert.deepEqual(Object.keys(rectangle), ['x', 'y', 'width', 'height']);
    assert.deepEqual(rectangle, { x: 0, y: 0, width: 0, height: 0 });
  }
  // Nothing moved.
  assert.deepEqual(addon.getWindowList(false, false).map((w) => w.windowId),
    kListed.map((label) => client.ids[label]));
});
