// A peer's video read as the interface reads it: the frame-reader add-on opens a reader of the
// frame channel from the reader information that the engine answered, and an interval task of
// the add-on's runtime calls back every 2 ms to copy the channel's newest frame into one frame
// object. Frames are told apart by the number the stand-ins stamp into their first pixel: the
// watch counts the frames seen, the numbers skipped between them (frames dropped) and the frames
// whose pixels are not the stand-in's picture of their number, and keeps the last frame.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import { until } from './run-steps.mjs';

const require = createRequire(import.meta.url);
const { encodePng } = require('../../packages/hub-client/png_image');
const { frameNumber, onPattern } = require('../../packages/hub-client/standin_patterns');

const kPeriodMicros = 2000;

// Reads the channel for `seconds` from its first frame; resolves with the counts and the last
// frame ({ width, height, rgba, bytes, number }).
export async function watchFrames(addon, readerHex, pattern, seconds, log) {
  const address = addon.m_closure_create_reader_with_reader_info(readerHex);
  const frame = {};
  const seen = { frames: 0, dropped: 0, backwards: 0, off: 0, first: 0, at: 0, last: null };
  let number = null;
  const interval = addon.m_closure_interval_task_micro_sec(kPeriodMicros, () => {
    addon.m_closure_reader_set_data_copied(address, frame);
    if ('m_read_error' in frame || !frame.m_frame_size_u8_count) return;
    const bytes = frame.m_array_buffer_data.subarray(0, frame.m_frame_size_u8_count);
    const current = frameNumber(bytes);
    if (current === number) return;
    if (number === null) seen.first = Date.now();
    else if (current > number) seen.dropped += current - number - 1;
    else seen.backwards += 1;
    if (!onPattern(pattern, bytes, frame.m_width, frame.m_height, current, frame.m_is_rgba)) seen.off += 1;
    number = current;
    seen.frames += 1;
    seen.at = Date.now();
    seen.last = { width: frame.m_width, height: frame.m_height, rgba: frame.m_is_rgba, number,
      bytes: Buffer.from(bytes) };
  });
  try {
    await until(() => seen.frames > 0, 'a first frame in the channel', { ms: 20000, log });
    await until(() => Date.now() - seen.first >= seconds * 1000, 'the end of the reading', { ms: seconds * 1000 + 5000 });
  } finally {
    addon.m_closure_remove_interval_task(interval);
    addon.m_closure_remove_reader(address);
  }
  seen.seconds = (seen.at - seen.first) / 1000;
  seen.perSecond = seen.seconds > 0 ? (seen.frames - 1) / seen.seconds : 0;
  return seen;
}

// Writes the frame as an RGBA PNG file; the first pixel keeps the frame's stamp as it is, as the
// stand-ins' own order conversions do.
export function writePng(file, { width, height, rgba, bytes }) {
  const pixels = Buffer.from(bytes);
  if (!rgba) for (let at = 4; at < pixels.length; at += 4) [pixels[at], pixels[at + 2]] = [pixels[at + 2], pixels[at]];
  fs.writeFileSync(file, encodePng(width, height, pixels));
}
