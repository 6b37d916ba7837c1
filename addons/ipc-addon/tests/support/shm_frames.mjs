// The test frames of the shared-memory tests, the launch parameter that allows shared memory, and
// the channel identifiers, as the add-on's earlier schema encodes them.

// A frame carries a counter in its first four bytes (little-endian) and the byte
// (i * 7 + counter) mod 251 at every other offset i.
export function frameBytes(width, height, pixelCount, counter) {
  const frame = Buffer.alloc(width * height * pixelCount);
  for (let i = 0; i < frame.length; i += 1) frame[i] = (i * 7 + counter) % 251;
  if (frame.length >= 4) frame.writeUInt32LE(counter, 0);
  return frame;
}

// ServiceParameterRequest {1: "", 2: {}, 7: true, 8: using_shared_memory} in URL-safe hexadecimal.
export function launchParameter(usingSharedMemory) {
  return `0A0012003801${usingSharedMemory ? '4001' : ''}`;
}

// ProtoSharedMemoryIdent: a Vidoz device (field 11 {10: device}) and a Tencent remote user
// (field 12 {3: instance, 16: user}).
export const vidozCamera = (device = 1) => Buffer.from([0x5a, 0x02, 0x50, device]).toString('hex');
export const tencentUser = (user) => {
  const text = Buffer.from(user);
  return Buffer.concat([Buffer.from([0x62, text.length + 5, 0x18, 0x00, 0x82, 0x01, text.length]), text]).toString('hex');
};
