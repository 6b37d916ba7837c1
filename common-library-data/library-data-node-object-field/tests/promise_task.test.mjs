// The promise and argument helpers inside real node: work on the add-on's workers and blocking
// pool settles promises on the JavaScript thread, failures and abnormal ends reject with their
// codes and texts, many overlapping promises settle apart and node then exits by itself, and
// wrong arguments throw at once with their codes and messages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const addonPath = process.env.PROMISE_TASK_ADDON;
const addon = require(addonPath);

const failure = (message) => (error) =>
  error instanceof Error && error.code === 'GenericFailure' && error.message === message;

test('work resolves on a worker or on the blocking pool', async () => {
  assert.equal(await addon.resolveText('on worker', false), 'on worker@addon-worker');
  assert.equal(await addon.resolveText('blocking', true), 'blocking@addon-blocking');
});

test('a failed task rejects with GenericFailure and its text', async () => {
  await assert.rejects(addon.rejectText('the work failed'), failure('the work failed'));
  await assert.rejects(addon.rejectText(''), failure(''));
});

test('an abnormal end rejects with its plain text, or else "Panic in async function"', async () => {
  await assert.rejects(addon.panicWith('exception', 'broken invariant'), failure('broken invariant'));
  await assert.rejects(addon.panicWith('string', 'thrown text'), failure('thrown text'));
  await assert.rejects(addon.panicWith('number', 'unused'), failure('Panic in async function'));
  await assert.rejects(addon.dropTask(), failure('Panic in async function'));
});

test('a value that cannot be made rejects with the maker\'s error', async () => {
  await assert.rejects(addon.failingMaker('throw'),
    (error) => error instanceof Error && error.code === 'MakerCode' && error.message === 'the maker threw');
  await assert.rejects(addon.failingMaker('status'), failure('Invalid argument'));
});

test('the first settlement counts', async () => {
  assert.equal(await addon.settleTwice(), 'first');
});

test('overlapping promises settle apart, each with its own value', async () => {
  const values = Array.from({ length: 2000 }, (_, index) => `call ${index}`);
  const settled = await Promise.all(values.map((value, index) => addon.resolveText(value, index % 2 === 1)));
  assert.deepEqual(settled, values.map((value, index) => `${value}@${index % 2 ? 'addon-blocking' : 'addon-worker'}`));
});

test('node exits by itself once the promises have settled', () => {
  const script = `const addon = require(${JSON.stringify(addonPath)});
Promise.allSettled([addon.resolveText('a', false), addon.resolveText('b', true), addon.rejectText('c'),
  addon.panicWith('number', ''), addon.dropTask()]).then((all) => console.log(all.map((one) => one.status).join(',')));`;
  const run = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.signal, null, 'node had to be killed');
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stdout.trim(), 'fulfilled,fulfilled,rejected,rejected,rejected');
});

test('converted arguments come back as given', () => {
  assert.equal(addon.expectValue('string', 'grüße'), 'grüße');
  assert.equal(addon.expectValue('number', 2.5), 2.5);
  assert.equal(addon.expectValue('boolean', false), false);
  const object = { a: 1 };
  assert.equal(addon.expectValue('object', object), object);
  assert.equal(addon.expectValue('array', [1, 'x', {}]), 3);
  assert.equal(addon.expectValue('strings', ['a', '', 'c']), 'a||c|');
  assert.equal(addon.expectValue('strings', []), '');
});

test('integer conversions drop the fraction and saturate or wrap as their width says', () => {
  const cases = [
    ['unsigned8', 2.7, 2], ['unsigned8', -1, 0], ['unsigned8', NaN, 0], ['unsigned8', 255, 255],
    ['unsigned8', 300, 255], ['unsigned8', Infinity, 255], ['unsigned8', -Infinity, 0],
    ['int32', -2.7, -2], ['int32', 2 ** 31, -(2 ** 31)], ['int32', 2 ** 32 + 5, 5], ['int32', NaN, 0],
  ];
  for (const [kind, value, expected] of cases) assert.equal(addon.expectValue(kind, value), expected, `${kind} ${value}`);
  assert.throws(() => addon.expectValue('unsigned8', '5'), { code: 'NumberExpected' });
  assert.throws(() => addon.expectValue('int32', null), { code: 'NumberExpected' });
});

test('a value of another kind throws its code and names the value and the expected type', () => {
  function namedFunction() {}
  const cyclic = {};
  cyclic.self = cyclic;
  const cases = [
    ['string', 42, 'StringExpected', 'expected String, got Number 42'],
    ['string', 1.5, 'StringExpected', 'expected String, got Number 1.5'],
    ['string', NaN, 'StringExpected', 'expected String, got Number NaN'],
    ['string', true, 'StringExpected', 'expected String, got Boolean true'],
    ['string', { a: 1, b: 'x' }, 'StringExpected', 'expected String, got Object {"a":1,"b":"x"}'],
    ['string', [1, 2], 'StringExpected', 'expected String, got Array [1,2]'],
    ['string', cyclic, 'StringExpected', 'expected String, got Object'],
    ['string', namedFunction, 'StringExpected', 'expected String, got Function namedFunction'],
    ['string', () => {}, 'StringExpected', 'expected String, got Function (anonymous)'],
    ['string', undefined, 'StringExpected', 'expected String, got Undefined'],
    ['string', null, 'StringExpected', 'expected String, got Null'],
    ['string', 5n, 'StringExpected', 'expected String, got BigInt 5'],
    ['string', Symbol('s'), 'StringExpected', 'expected String, got Symbol'],
    ['number', '5', 'NumberExpected', 'expected Number, got String "5"'],
    ['boolean', 0, 'BooleanExpected', 'expected Boolean, got Number 0'],
    ['object', 'text', 'ObjectExpected', 'expected Object, got String "text"'],
    ['object', null, 'ObjectExpected', 'expected Object, got Null'],
    ['object', namedFunction, 'ObjectExpected', 'expected Object, got Function namedFunction'],
    ['array', { length: 1 }, 'ArrayExpected', 'expected Array, got Object {"length":1}'],
    ['strings', 'a', 'ArrayExpected', 'expected Array, got String "a"'],
    ['strings', ['a', 2], 'StringExpected', 'expected String, got Number 2'],
  ];
  for (const [kind, value, code, message] of cases) {
    assert.throws(() => addon.expectValue(kind, value),
      (error) => error instanceof Error && error.code === code && error.message === message,
      `${kind} ${message}`);
  }
});

test('missing arguments are undefined and extra ones are ignored', () => {
  assert.deepEqual(addon.argumentsOf(), [undefined, undefined, undefined]);
  assert.deepEqual(addon.argumentsOf(1, 'b'), [1, 'b', undefined]);
  assert.deepEqual(addon.argumentsOf(1, 2, 3, 4, 5), [1, 2, 3]);
  assert.throws(() => addon.resolveText(), (error) => error.code === 'StringExpected');
  assert.equal(addon.expectValue('string', 'x', 'extra', 7), 'x');
});
