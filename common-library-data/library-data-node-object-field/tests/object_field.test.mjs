// The field pickers inside real node: each field kind, the missing and wrongly typed fields with
// their Error texts, the argument-object check, the text of any value, typed-array capacities and
// the host version text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const addon = require(process.env.OBJECT_FIELD_ADDON);

test('a string field gives its UTF-8 text', () => {
  assert.deepEqual(addon.pickString({ name: 'grüße' }, 'name'), { text: 'grüße', length: 7, isNull: false });
  assert.deepEqual(addon.pickString({ name: '' }, 'name'), { text: '', length: 0, isNull: false });
});

test('a buffer field gives its bytes', () => {
  assert.deepEqual(addon.pickBuffer({ data: Buffer.from([7, 8, 9]) }, 'data'), { capacity: 3, first: 7 });
});

test('a number field gives a signed 64-bit integer', () => {
  const cases = [[42, 42n], [-3.9, -3n], [2 ** 53, 2n ** 53n], [NaN, 0n], [Infinity, 0n]];
  for (const [value, expected] of cases) assert.equal(addon.pickI64({ n: value }, 'n'), expected, String(value));
});

test('missing and wrongly typed fields throw the picker texts', () => {
  const cases = [
    [() => addon.pickString({}, 'name'), 'object has no field name'],
    [() => addon.pickString({ name: 5 }, 'name'), 'object field name is not string'],
    [() => addon.pickBuffer({}, 'data'), 'object has no field data'],
    [() => addon.pickBuffer({ data: 'abc' }, 'data'), 'object field data is not buffer'],
    [() => addon.pickBuffer({ data: new ArrayBuffer(4) }, 'data'), 'object field data is not buffer'],
    [() => addon.pickI64({}, 'n'), 'object has no field n'],
    [() => addon.pickI64({ n: '5' }, 'n'), 'object field n is not Number'],
    [() => addon.pickI64({ n: 5n }, 'n'), 'object field n is not Number'],
    [() => addon.pickFunction({}, 'f'), 'object has no field f'],
    [() => addon.pickFunction({ f: 5 }, 'f'), 'object field f is not function'],
    [() => addon.pickFunction({ f: {} }, 'f'), 'object field f is not function'],
  ];
  for (const [call, text] of cases) assert.throws(call, (error) => error instanceof Error && error.message === text, text);
});

test('a function field gives the function itself, a class or an async function too', () => {
  const receiver = () => 7;
  assert.equal(addon.pickFunction({ f: receiver }, 'f'), receiver);
  for (const f of [class {}, async () => {}, function* () {}]) assert.equal(addon.pickFunction({ f }, 'f'), f);
});

test('objects and functions pass the argument-object check, other values throw', () => {
  const carrier = Object.assign(() => {}, { field: 1 });
  for (const value of [{}, [], new Map(), Buffer.alloc(1), carrier, Object.create(null)])
    assert.equal(addon.checkObject(value), true);
  for (const value of ['text', 5, null, undefined, true, 5n, Symbol('s')])
    assert.throws(() => addon.checkObject(value), (error) => error instanceof Error && error.message === 'argument is not object', String(value));
});

test('a field inherited from the prototype counts as present', () => {
  assert.equal(addon.pickString(Object.create({ name: 'proto' }), 'name').text, 'proto');
});

test('any value gives a text: a string its own, undefined a null pointer, others empty', () => {
  assert.deepEqual(addon.stringOf('abc'), { text: 'abc', length: 3, isNull: false });
  assert.deepEqual(addon.stringOf(undefined), { text: '', length: 0, isNull: true });
  for (const other of [null, 12, {}, true]) assert.deepEqual(addon.stringOf(other), { text: '', length: 0, isNull: false });
});

test('a typed array counts element count times element size', () => {
  const cases = [[new Uint8Array(5), 5], [new Uint8ClampedArray(5), 5], [new Int16Array(5), 10],
    [new Float32Array(5), 20], [new Float64Array(5), 40], [new BigUint64Array(5), 40], [Buffer.alloc(9), 9]];
  for (const [array, capacity] of cases) assert.equal(addon.capacityOf(array), capacity, array.constructor.name);
  assert.throws(() => addon.capacityOf({}));
});

test('the host version text comes from process.versions in its fixed order', () => {
  const expected = ['electron', 'node', 'chrome']
    .filter((key) => typeof process.versions[key] === 'string')
    .map((key) => `${key}:${process.versions[key]}`)
    .join(';');
  assert.equal(addon.extraInfo(), expected);
  assert.match(addon.extraInfo(), /^node:20\./);
});

test('the host version text skips values that are not strings and is empty without process', () => {
  const saved = globalThis.process;
  try {
    globalThis.process = { versions: { chrome: '120.1', node: 7, electron: '28.0' } };
    assert.equal(addon.extraInfo(), 'electron:28.0;chrome:120.1');
    globalThis.process = { versions: 'none' };
    assert.equal(addon.extraInfo(), '');
    globalThis.process = undefined;
    assert.equal(addon.extraInfo(), '');
  } finally {
    globalThis.process = saved;
  }
});
