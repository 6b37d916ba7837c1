'use strict';
// The hub's JSON and compact binary forms of any message of the schema, driven by protobufjs's
// reflection over the repository's .proto files, for peers that exchange whole commands in codes
// 3 and 4. Values are protobufjs plain objects (keepCase field names, a one-of's alternative set
// under its own field name, enumerations and 64-bit integers as numbers), so a packet read in
// any of the three codes has one shape.
//
// Both forms take a message's fields in declaration order. JSON: one key per field, an absent
// optional field or one-of written as null, a one-of as {"Alternative": payload} with the
// alternative's name in PascalCase, a byte string as an array of numbers. Compact: little-endian
// fixed widths, strings and repeated fields with an 8-byte length, an optional field or one-of
// behind a presence byte, a one-of's alternative as its 4-byte declaration index. A message field
// given as a Buffer is taken for that message's compact bytes and written as they stand.

const scalarWidths = {
  int32: 4, uint32: 4, sint32: 4, fixed32: 4, sfixed32: 4, enum: 4,
  int64: 8, uint64: 8, sint64: 8, fixed64: 8, sfixed64: 8,
  bool: 1, float: 4, double: 8,
};

function alternativeName(field) {
  return field.name.split('_').map((part) => part.charAt(0).toUpperCase() + part.slice(1)).join('');
}

// The type's fields and one-ofs in declaration order: {field} or {oneof, members}.
function members(type) {
  const out = [];
  const seen = new Set();
  for (const field of type.fieldsArray) {
    const group = field.partOf;
    if (!group) { out.push({ field }); continue; }
    if (seen.has(group)) continue;
    seen.add(group);
    out.push({ oneof: group, members: group.fieldsArray });
  }
  return out;
}

function resolved(field) {
  field.resolve();
  return field.resolvedType;
}

function isEnum(field) { return resolved(field) && resolved(field).values !== undefined; }

function isMessage(field) { return resolved(field) && resolved(field).fieldsArray !== undefined; }

function present(value) { return value !== undefined && value !== null; }

function defaultOf(field) {
  if (isMessage(field)) return {};
  if (isEnum(field)) return Object.values(resolved(field).values)[0];
  if (field.type === 'string') return '';
  if (field.type === 'bytes') return [];
  if (field.type === 'bool') return false;
  return 0;
}

// ---- JSON ----

function jsonValue(field, value) {
  if (isMessage(field)) return toJson(resolved(field), value);
  if (field.type === 'bytes') return [...Buffer.from(value)];
  if ((field.type === 'float' || field.type === 'double') && !Number.isFinite(value)) return null;
  return value;
}

function jsonField(field, value) {
  if (field.repeated) return (value || []).map((v) => jsonValue(field, v));
  if (!present(value)) return field.required ? jsonValue(field, defaultOf(field)) : null;
  return jsonValue(field, value);
}

function toJson(type, object) {
  const out = {};
  for (const m of members(type)) {
    if (m.field) { out[m.field.name] = jsonField(m.field, object[m.field.name]); continue; }
    const chosen = m.members.find((f) => present(object[f.name]));
    out[m.oneof.name] = chosen ? { [alternativeName(chosen)]: jsonValue(chosen, object[chosen.name]) } : null;
  }
  return out;
}

function fromJsonValue(field, value) {
  if (isMessage(field)) return fromJson(resolved(field), value);
  if (field.type === 'bytes') return Buffer.from(value);
  return value;
}

function fromJson(type, json) {
  const out = {};
  for (const m of members(type)) {
    if (m.field) {
      const value = json[m.field.name];
      if (m.field.repeated) out[m.field.name] = (value || []).map((v) => fromJsonValue(m.field, v));
      else if (present(value)) out[m.field.name] = fromJsonValue(m.field, value);
      continue;
    }
    const choice = json[m.oneof.name];
    if (!present(choice)) continue;
    const [key] = Object.keys(choice);
    const chosen = m.members.find((f) => alternativeName(f) === key);
    if (!chosen) throw new Error(`${type.name}.${m.oneof.name}: no alternative ${key}`);
    out[chosen.name] = fromJsonValue(chosen, choice[key]);
  }
  return out;
}

// ---- compact ----

class Writer {
  constructor() { this.parts = []; }
  push(bytes) { this.parts.push(bytes); }
  u8(v) { this.push(Buffer.from([v])); }
  u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.push(b); }
  len(n) { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(n)); this.push(b); }
  bytes() { return Buffer.concat(this.parts); }
}

function writeScalar(w, field, value) {
  const type = isEnum(field) ? 'enum' : field.type;
  if (type === 'string' || type === 'bytes') {
    const b = Buffer.from(value);
    w.len(b.length);
    w.push(b);
    return;
  }
  const b = Buffer.alloc(scalarWidths[type]);
  if (type === 'bool') b.writeUInt8(value ? 1 : 0);
  else if (type === 'float') b.writeFloatLE(value);
  else if (type === 'double') b.writeDoubleLE(value);
  else if (b.length === 8) b.writeBigUInt64LE(BigInt.asUintN(64, BigInt(value)));
  else b.writeUInt32LE(Number(value) >>> 0);
  w.push(b);
}

function writeValue(w, field, value) {
  if (isMessage(field) && Buffer.isBuffer(value)) w.push(value);
  else if (isMessage(field)) writeMessage(w, resolved(field), value);
  else writeScalar(w, field, value);
}

function writeMessage(w, type, object) {
  for (const m of members(type)) {
    if (m.oneof) {
      const at = m.members.findIndex((f) => present(object[f.name]));
      if (at < 0) { w.u8(0); continue; }
      w.u8(1);
      w.u32(at);
      writeValue(w, m.members[at], object[m.members[at].name]);
      continue;
    }
    const { field } = m;
    const value = object[field.name];
    if (field.repeated) {
      const list = value || [];
      w.len(list.length);
      list.forEach((v) => writeValue(w, field, v));
    } else if (field.required) {
      writeValue(w, field, present(value) ? value : defaultOf(field));
    } else if (present(value)) {
      w.u8(1);
      writeValue(w, field, value);
    } else {
      w.u8(0);
    }
  }
}

function toCompact(type, object) {
  const w = new Writer();
  writeMessage(w, type, object);
  return w.bytes();
}

// Reads the compact form's fixed-width values from `at` on; a read past the end throws.
class CompactReader {
  constructor(buffer) { this.b = buffer; this.at = 0; }
  take(n) {
    if (this.at + n > this.b.length) throw new Error(`compact form ends at ${this.b.length}, ${n} more bytes wanted at ${this.at}`);
    const out = this.b.subarray(this.at, this.at + n);
    this.at += n;
    return out;
  }
  u8() { return this.take(1)[0]; }
  u32() { return this.take(4).readUInt32LE(); }
  i32() { return this.take(4).readInt32LE(); }
  u64() { return this.take(8).readBigUInt64LE(); }
  len() { return Number(this.u64()); }
  str() { return this.take(this.len()).toString('utf8'); }
}

const signed = new Set(['int32', 'sint32', 'sfixed32', 'enum', 'int64', 'sint64', 'sfixed64']);

function readScalar(r, field) {
  const type = isEnum(field) ? 'enum' : field.type;
  if (type === 'string') return r.str();
  if (type === 'bytes') return Buffer.from(r.take(r.len()));
  const b = r.take(scalarWidths[type]);
  if (type === 'bool') return b[0] !== 0;
  if (type === 'float') return b.readFloatLE();
  if (type === 'double') return b.readDoubleLE();
  if (b.length === 8) return Number(signed.has(type) ? b.readBigInt64LE() : b.readBigUInt64LE());
  return signed.has(type) ? b.readInt32LE() : b.readUInt32LE();
}

function readValue(r, field) {
  return isMessage(field) ? readMessage(r, resolved(field)) : readScalar(r, field);
}

function readMessage(r, type) {
  const out = {};
  for (const m of members(type)) {
    if (m.oneof) {
      if (!r.u8()) continue;
      const at = r.u32();
      if (at >= m.members.length) throw new Error(`${type.name}.${m.oneof.name}: alternative ${at}`);
      out[m.members[at].name] = readValue(r, m.members[at]);
      continue;
    }
    const { field } = m;
    if (field.repeated) {
      const count = r.len();
      out[field.name] = [];
      for (let i = 0; i < count; i++) out[field.name].push(readValue(r, field));
    } else if (field.required || r.u8()) {
      out[field.name] = readValue(r, field);
    }
  }
  return out;
}

function fromCompact(type, buffer) { return readMessage(new CompactReader(buffer), type); }

module.exports = { toJson, fromJson, toCompact, fromCompact, CompactReader };
