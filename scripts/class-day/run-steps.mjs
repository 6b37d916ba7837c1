// The run's report and its waits. Each step prints one line as it ends: its number, its name,
// its duration and what it showed; a step that fails prints what it waited for and the log file
// to read. Waits poll their condition with a deadline and name what they wait for.

import path from 'node:path';

// A wait that ran out, or a step that cannot go on: what was waited for and the file to read.
export class Waited extends Error {
  constructor(what, log) {
    super(`no ${what}`);
    this.what = what;
    this.log = log;
  }
}

// Resolves with the first truthy value of `check()`, asked at once, whenever `subscribe` reports
// a change and every 50 ms; throws Waited after `ms`.
export async function until(check, what, { ms = 20000, log, subscribe } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    const left = deadline - Date.now();
    if (left <= 0) throw new Waited(`${what} within ${(ms / 1000).toFixed(0)} s`, log?.());
    await new Promise((resolve) => {
      const timer = setTimeout(resolve, Math.min(left, 50));
      subscribe?.(() => { clearTimeout(timer); resolve(); });
    });
  }
}

// A path as the report shows it: relative to the working directory when below it.
export function shown(file) {
  const relative = path.relative(process.cwd(), file);
  return relative && !relative.startsWith('..') ? relative : file;
}

export class Report {
  constructor(write = (line) => process.stdout.write(`${line}\n`)) {
    this.write = write;
    this.number = 0;
    this.failed = null;
  }

  // Runs the step; its body resolves with the lines it shows: the first ends the step's own line,
  // the others follow it indented. `log()` names the file to read when the step fails without
  // naming one itself.
  async step(name, body, log) {
    const number = ++this.number;
    const started = process.hrtime.bigint();
    const seconds = () => (Number(process.hrtime.bigint() - started) / 1e9).toFixed(2);
    try {
      const [first, ...more] = [].concat(await body());
      this.write(`step ${number} ${name}: ok in ${seconds()} s, ${first}`);
      for (const line of more) this.write(`  ${line}`);
    } catch (error) {
      this.failed = { number, name };
      this.write(`step ${number} ${name}: FAILED after ${seconds()} s`);
      if (error instanceof Waited) this.write(`  waited for: ${error.what}`);
      else this.write(`  error: ${(error.stack ?? String(error)).split('\n').slice(0, 4).join('\n    ')}`);
      const file = (error instanceof Waited && error.log) || log?.();
      if (file) this.write(`  read: ${shown(file)}`);
      throw error;
    }
  }
}
