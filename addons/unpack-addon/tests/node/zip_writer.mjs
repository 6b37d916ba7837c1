// A small ZIP writer of the tests, for what the tools do not write: methods 93 and 95 (the data
// made by the zstd and xz tools), names with a NUL or a root, wrong checksums, unknown methods.
// Each entry gives its name, its stored bytes and, when they differ from them, the content they
// stand for (its checksum and size), its method and flags, and extra fields for both headers; an
// entry with `localAt` writes no local header of its own and names the one at that offset.
import { crc32 } from 'node:zlib';

const u16 = (value) => { const bytes = Buffer.alloc(2); bytes.writeUInt16LE(value); return bytes; };
const u32 = (value) => { const bytes = Buffer.alloc(4); bytes.writeUInt32LE(value >>> 0); return bytes; };

export function zipOf(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name, stored, content = stored, method = 0, flags = 0, crc = crc32(content), extra = Buffer.alloc(0), localAt } of entries) {
    const nameBytes = Buffer.isBuffer(name) ? name : Buffer.from(name, 'utf8');
    const fields = [u16(flags), u16(method), u32(0), u32(crc), u32(stored.length), u32(content.length),
      u16(nameBytes.length), u16(extra.length)];
    const local = Buffer.concat([u32(0x04034b50), u16(20), ...fields, nameBytes, extra, stored]);
    centrals.push(Buffer.concat([u32(0x02014b50), u16(20), u16(20), ...fields, u16(0), u16(0), u16(0),
      u32(0), u32(localAt ?? offset), nameBytes, extra]));
    if (localAt !== undefined) continue;
    locals.push(local);
    offset += local.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.concat([u32(0x06054b50), u16(0), u16(0), u16(entries.length), u16(entries.length),
    u32(directory.length), u32(offset), u16(0)]);
  return Buffer.concat([...locals, directory, end]);
}

// The Info-ZIP Unicode path field naming the entry whose stored name bytes are given.
export function unicodePathField(storedName, name) {
  const text = Buffer.from(name, 'utf8');
  return Buffer.concat([u16(0x7075), u16(5 + text.length), Buffer.from([1]), u32(crc32(storedName)), text]);
}
