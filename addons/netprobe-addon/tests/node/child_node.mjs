// A node of its own for the tests: it loads the add-on as `addon`, runs the script with the
// settings (a variable given as undefined is left out), must exit by itself within the deadline,
// and gives back the JSON lines it printed.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';

export async function childNode(addonPath, script, env = {}, deadline = 20000) {
  const childEnv = { ...process.env, ...env };
  for (const key of Object.keys(childEnv)) if (childEnv[key] === undefined) delete childEnv[key];
  const child = spawn(process.execPath, ['-e', `const addon = require(${JSON.stringify(addonPath)});\n${script}`],
    { env: childEnv, stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (chunk) => { out += chunk; });
  const timer = setTimeout(() => child.kill('SIGKILL'), deadline);
  const [code, signal] = await once(child, 'exit');
  clearTimeout(timer);
  assert.equal(signal, null, 'the child node had to be killed');
  assert.equal(code, 0);
  return out.trim().split('\n').map((line) => JSON.parse(line));
}
