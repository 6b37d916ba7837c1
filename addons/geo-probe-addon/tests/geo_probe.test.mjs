// The location add-on in child nodes: the exports in their declared order, the fixed location
// with its properties in order, the access answer, each settings call's false and its one
// "launch_settings" line on standard output, extra arguments changing nothing, and node exiting
// by itself afterwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

const addonPath = process.env.GEO_PROBE_ADDON;

// A node of its own that loads the add-on and runs the script; its standard output and the
// result line that the script prints last, after a marker.
function childNode(script) {
  const run = spawnSync(process.execPath, ['-e', `const addon = require(${JSON.stringify(addonPath)});\n${script}`],
    { encoding: 'utf8', timeout: 20000 });
  assert.equal(run.signal, null, 'the child node had to be killed');
  assert.equal(run.status, 0, run.stderr);
  const [before, result] = run.stdout.split('result:');
  return { before, result: JSON.parse(result) };
}

test('the five functions in their declared order', () => {
  const { result } = childNode(`console.log('result:' + JSON.stringify(Object.keys(addon).map((key) => [key, typeof addon[key]])));`);
  assert.deepEqual(result, [['getGeoLocation', 'function'], ['requestLocationAccess', 'function'],
    ['launchSettingsCamera', 'function'], ['launchSettingsLocation', 'function'], ['launchSettingsMicrophone', 'function']]);
});

test('the location is latitude, longitude and accuracy 0, in this order, also with extra arguments', () => {
  const { before, result } = childNode(`(async () => {
    const location = addon.getGeoLocation();
    const again = await addon.getGeoLocation('extra', { x: 1 }, 7);
    console.log('result:' + JSON.stringify({ isPromise: location instanceof Promise, value: await location,
      keys: Object.keys(await location), again }));
  })();`);
  assert.equal(before, '');
  assert.deepEqual(result, { isPromise: true, value: { latitude: 0, longitude: 0, accuracy: 0 },
    keys: ['latitude', 'longitude', 'accuracy'], again: { latitude: 0, longitude: 0, accuracy: 0 } });
});

test('location access is answered 0, again and again, without a word', () => {
  const { before, result } = childNode(`(async () => {
    const answers = [await addon.requestLocationAccess(), await addon.requestLocationAccess(1, 2)];
    console.log('result:' + JSON.stringify(answers));
  })();`);
  assert.equal(before, '');
  assert.deepEqual(result, [0, 0]);
});

test('each settings call returns false with exactly one launch_settings line', () => {
  for (const name of ['launchSettingsCamera', 'launchSettingsLocation', 'launchSettingsMicrophone']) {
    for (const call of [`addon.${name}()`, `addon.${name}('extra', 42, {})`]) {
      const { before, result } = childNode(`const returned = ${call}; console.log('result:' + JSON.stringify(returned));`);
      assert.equal(before, 'launch_settings\n', call);
      assert.equal(result, false, call);
    }
  }
});
