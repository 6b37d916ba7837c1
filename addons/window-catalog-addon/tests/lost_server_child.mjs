// A node of its own that loads the add-on and calls each of its window-server functions once,
// four captures at a time, against whatever server DISPLAY names; it prints what it got and
// ends by itself.
//   node lost_server_child.mjs ADDON

import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const addon = require(process.argv[2]);

const seen = {
  windows: addon.getWindowList(true, true).length,
  minimized: addon.getWindowListWithMinimize(false, false).length,
  displays: addon.getDisplayList(true, true).length,
};
const images = await Promise.all([addon.getWindowImage(1, false), addon.getWindowImage(2, true),
  addon.getDisplayImage(1, false), addon.getDisplayImage(2, true)]);
seen.images = images.map((bytes) => bytes.length);
process.stdout.write(`${JSON.stringify(seen)}\n`);
