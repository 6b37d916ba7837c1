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

test('the builders make each kind of value, keys in the order of their steps', () => {
  const made = addon.madeValues();
  assert.deepEqual(Object.keys(made), ['text', 'number', 'flag', 'someText', 'someNumber', 'texts', 'bytes',
    'noBytes', 'buffer', 'big', 'nested', 'nothing', 'function']);
  assert.equal(made.text, 'grüße');
  assert.equal(made.number, 2.5);
  assert.equal(made.flag, true);
  assert.equal(made.someText, 'here');
  assert.equal(made.someNumber, 7);
  assert.deepEqual(made.texts, ['a', '', 'grüße']);
  assert.ok(made.bytes instanceof Uint8Array && !Buffer.isBuffer(made.bytes));
  assert.deepEqual([...made.bytes], [1, 2, 3]);
  assert.equal(made.noBytes.length, 0);
  assert.ok(Buffer.isBuffer(made.buffer));
  assert.deepEqual([...made.buffer], [1, 2, 3]);
  assert.equal(made.big, 2n ** 64n - 1n);
  assert.deepEqual(made.nested, { id: 9 });
  assert.ok('nothing' in made && made.nothing === undefined);
  assert.equal(made.function.name, 'madeValues');
  assert.equal(typeof made.function().nested, 'object');
});

test('an object of the caller is written in place and its key deleted', () => {
  const target = { d: 'old', e: 'kept' };
  assert.equal(addon.fillObject(target), target);
  assert.deepEqual(target, { e: 'kept', a: 1, b: 2, c: 3 });
  assert.deepEqual(addon.fillObject({}), { a: 1, b: 2, c: 3 });
});

test('the first failing step is thrown and no later step runs', () => {
  const written = [];
  const recording = (failOn) => new Proxy({ d: 0 }, {
    set(object, key, value) {
      if (key === failOn) throw new Error(`refused ${key}`);
      written.push(key);
      object[key] = value;
      return true;
    },
    deleteProperty(object, key) {
      if (key === failOn) throw new Error(`refused delete ${key}`);
      written.push(`delete ${key}`);
      return delete object[key];
    },
  });
  const cases = [
    ['a', 'refused a', []],
    ['b', 'refused b', ['a']],
    ['d', 'refused delete d', ['a', 'b', 'c']],
    ['none', null, ['a', 'b', 'c', 'delete d']],
  ];
  for (const [failOn, message, before] of cases) {
    written.length = 0;
    const target = recording(failOn);
    if (message) assert.throws(() => addon.fillObject(target), { message }, failOn);
    else assert.equal(addon.fillObject(target), target);
    assert.deepEqual(written, before, failOn);
  }
});

test('an array is made element by element and stops at the first failure', () => {
  assert.deepEqual(addon.buildArray(3, (index) => `e${index}`), ['e0', 'e1', 'e2']);
  assert.deepEqual(addon.buildArray(0, () => assert.fail('called')), []);
  const calls = [];
  assert.throws(() => addon.buildArray(5, (index) => {
    calls.push(index);
    if (index >= 2) throw new Error(`element ${index}`);
    return index;
  }), { message: 'element 2' });
  assert.deepEqual(calls, [0, 1, 2]);
});
