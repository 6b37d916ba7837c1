'use strict';
// The moving test pictures of the SDK stand-ins as a frame reader sees them: pixel (x, y) of
// frame n, in blue, green, red order with alpha 255, except pixel (0, 0), whose four bytes hold
// n (little-endian). The Tencent cloud's camera (platform/trtc-sdk) is (x + n, y + 2n, x ^ y);
// the Vidoz engine's (platform/vidoz-sdk) is (x + 3n, y + n, (x + y) / 2).

const patterns = {
  tencent: (x, y, n) => [x + n, y + 2 * n, x ^ y],
  vidoz: (x, y, n) => [x + 3 * n, y + n, (x + y) >> 1],
};

// The frame number that the frame's first pixel carries.
function frameNumber(bytes) {
  return Buffer.from(bytes.buffer, bytes.byteOffset, 4).readUInt32LE(0);
}

// Whether the pixels (BGRA, or RGBA when `rgba`) are the stand-in's frame `number`.
function onPattern(kind, bytes, width, height, number, rgba = false) {
  const pixel = patterns[kind];
  const [blue, red] = rgba ? [2, 0] : [0, 2];
  if (bytes.length < width * height * 4) return false;
  for (let y = 0; y < height; ++y) {
    for (let x = y === 0 ? 1 : 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      const [b, g, r] = pixel(x, y, number);
      if (bytes[at + blue] !== (b & 255) || bytes[at + 1] !== (g & 255) || bytes[at + red] !== (r & 255) ||
          bytes[at + 3] !== 255)
        return false;
    }
  }
  return true;
}

module.exports = { frameNumber, onPattern };
