// The interface's video page (client type 1) on the live engine's hub: the engine sends each SDK
// event of either adapter to the page as a render request, and the page answers each one at once
// with its success, as the page's own rule is. It keeps every event with its set and kind, and
// lets the run wait for an event.

import { createRequire } from 'node:module';
import { until } from './run-steps.mjs';

const require = createRequire(import.meta.url);
const { Peer, packetMessage } = require('../../packages/hub-client/hub_peer');
const { answerRender, renderOf } = require('../../packages/hub-client/render_page');

// The event's kind: its alternative's name without "r_" and "_request" ("on_room_event_12").
function kindOf(render) {
  return Object.keys(render)[0].replace(/^r_/, '').replace(/_request$/, '');
}

export class VideoPage {
  static async open(port, id) {
    const page = new VideoPage(await Peer.open(port, 1, id));
    page.running = page.run();
    return page;
  }

  constructor(peer) {
    this.peer = peer;
    this.events = [];
    this.listeners = [];
  }

  async run() {
    const M = packetMessage();
    while (!this.peer.closed) {
      let message;
      try {
        message = await this.peer.next(1000);
      } catch (error) {
        continue;
      }
      const request = M.toObject(M.decode(message.data), { longs: String });
      const found = renderOf(request);
      if (!found) continue;
      answerRender(this.peer, { request, ...found });
      this.events.push({ set: found.set, kind: kindOf(found.render), event: Object.values(found.render)[0] });
      const l = this.listeners;
      this.listeners = [];
      l.forEach((f) => f());
    }
  }

  // The first event of the set and kind that `test` accepts.
  until(set, kind, test, what, log) {
    return until(() => this.events.find((e) => e.set === set && e.kind === kind && test(e.event)), what,
      { log, subscribe: (f) => this.listeners.push(f) });
  }

  // "kind count, ..." of the set's events received.
  counts(set) {
    const counts = new Map();
    for (const e of this.events) if (e.set === set) counts.set(e.kind, (counts.get(e.kind) ?? 0) + 1);
    return [...counts].map(([kind, n]) => `${kind} ${n}`).join(', ') || 'none';
  }

  async close() {
    await this.peer.close();
    await this.running;
  }
}
