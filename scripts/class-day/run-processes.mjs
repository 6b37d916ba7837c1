// The processes of a run. A started program keeps its standard output and error in a file of the
// run folder and in memory, where waits look for its lines; its exit is followed. Processes that
// others started (the live engine, a child of the service manager) are followed through /proc.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { until } from './run-steps.mjs';

export class Program {
  constructor(name, file, args, { folder, env = process.env, stdin = 'ignore' }) {
    this.name = name;
    this.outFile = path.join(folder, `${name}.out.txt`);
    this.out = '';
    this.listeners = [];
    this.status = null;
    const sink = fs.createWriteStream(this.outFile);
    this.child = spawn(file, args, { env, stdio: [stdin, 'pipe', 'pipe'] });
    this.pid = this.child.pid;
    const take = (chunk) => {
      this.out += chunk.toString();
      sink.write(chunk);
      this.wake();
    };
    this.child.stdin?.on('error', () => {});
    this.child.stdout.on('data', take);
    this.child.stderr.on('data', take);
    this.exited = new Promise((resolve) => {
      const end = (status) => {
        if (this.status) return;
        this.status = status;
        sink.end();
        this.wake();
        resolve(status);
      };
      this.child.once('exit', (code, signal) => end({ code, signal }));
      this.child.once('error', (error) => end({ code: null, signal: null, error }));
    });
  }

  wake() { const l = this.listeners; this.listeners = []; l.forEach((f) => f()); }

  // The first value of `test(output)` once the output holds it; the program's end fails the wait.
  until(test, what, ms = 20000, log = () => this.outFile) {
    return until(() => {
      const found = test(this.out);
      if (found || !this.status) return found;
      throw new Error(`${this.name} ended (${describeStatus(this.status)}) before ${what}; its output: ${this.outFile}`);
    }, what, { ms, log, subscribe: (f) => this.listeners.push(f) });
  }

  // Asks the program to end with a line "exit" on its standard input and waits for its exit
  // (SIGKILL after `ms`).
  finish(ms = 5000) {
    if (!this.status) this.child.stdin?.end('exit\n');
    return this.waitExit(ms);
  }

  // Ends the program with the signal and waits for its exit (SIGKILL after `ms`).
  end(signal = 'SIGTERM', ms = 5000) {
    if (!this.status) this.child.kill(signal);
    return this.waitExit(ms);
  }

  async waitExit(ms) {
    const late = setTimeout(() => this.child.kill('SIGKILL'), ms);
    const status = await this.exited;
    clearTimeout(late);
    return status;
  }
}

export function describeStatus({ code, signal, error }) {
  if (error) return error.message;
  return signal ? `signal ${signal}` : `exit status ${code}`;
}

// The state letter of a process from /proc, or null when it is gone (a zombie counts as gone:
// it has ended and waits only for its parent).
export function processState(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const state = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[0];
    return state === 'Z' || state === 'X' ? null : state;
  } catch (error) {
    return null;
  }
}

// The processes of the program file whose command line names the work root.
export function programsOfRoot(file, root) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const line = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
      if (path.basename(line[0]) === path.basename(file) && line.includes(`--rooting-directory=${root}`) &&
          processState(Number(entry)))
        found.push(Number(entry));
    } catch (error) { /* ended meanwhile */ }
  }
  return found;
}

// The shared-memory segments that process `pid` made: their names begin with its identifier in
// upper-case hexadecimal of at least four digits and "-" (vudo_shared_memory/memory_link_name.hpp).
export function segmentsOf(pid) {
  const prefix = `${pid.toString(16).toUpperCase().padStart(4, '0')}-`;
  try {
    return fs.readdirSync('/dev/shm').filter((name) => name.startsWith(prefix));
  } catch (error) {
    return [];
  }
}
