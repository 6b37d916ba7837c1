'use strict';
// The command hub's requests to the page across processes: `node page_scenarios.js <case>` with
// PAGE_HOST, HUB_CLIENT, PROTO_ROOT and VIRAV_DATA_ROOT. The case starts command-hub-page-host,
// plays the page (client type 1) with `ws` where it has one, and exits 0 when every check holds.

const assert = require('assert/strict');
const path = require('path');
const { Peer } = require(path.join(process.env.HUB_CLIENT, 'hub_peer'));
const { answerRender, displayAnswer, launchLine, launchPort, nextRender, runCase, startHost } =
  require(path.join(process.env.HUB_CLIENT, 'render_page'));

// The page's next request: its set ("tencent" or "vidoz"), its display text and the packet.
async function nextDisplay(page) {
  const display = await nextRender(page);
  assert.equal(display.request.code_enum_type_data, 2);
  assert.match(display.request.context_id, /-with-type--web-client-video-render-webpage$/);
  return { ...display, text: display.render.r_display_message_10_request.display_message };
}

// The page's success answer to a display request, under its identifier, to its sender.
function answerDisplay(page, display) {
  answerRender(page, display, displayAnswer(display.set, `page saw: ${display.text}`));
}

const cases = {
  // The page answers a blocking, a callback and two promised requests, the last two in reverse,
  // and a callback request whose holder the host cleared first.
  async answer() {
    const host = startHost(['--scenario=answer', '--log-level=info']);
    try {
      const launched = await host.line(launchLine);
      const page = await Peer.open(launchPort(launched[1]), 1, 'page-answers');
      host.child.stdin.write('go\n');
      const blocking = await nextDisplay(page);
      assert.deepEqual([blocking.set, blocking.text], ['tencent', 'tencent event']);
      answerDisplay(page, blocking);
      const callback = await nextDisplay(page);
      assert.deepEqual([callback.set, callback.text], ['vidoz', 'vidoz event']);
      answerDisplay(page, callback);
      // The promised requests are sent from the runtime's tasks, so either may come first.
      const [first, second] = [await nextDisplay(page), await nextDisplay(page)].sort(
        (a, b) => a.text.localeCompare(b.text));
      assert.deepEqual([first.text, second.text], ['promised first', 'promised second']);
      assert.notEqual(first.request.context_id, second.request.context_id);
      answerDisplay(page, second);
      answerDisplay(page, first);
      const late = await nextDisplay(page);
      assert.equal(late.text, 'cleared holder');
      await host.line(/holder cleared\n/);
      answerDisplay(page, late);
      await host.line(/pointer is null: ObjectPointerWrapper<LiveEngineResponseHandler>/);
      host.child.stdin.write('answered\n');
      const out = await host.ended;
      assert.match(out, /cleared holder released, handler called: 0\n/);
      assert.equal(out.split('service launched: ').length - 1, 1, out);
      assert.match(out, /12_1 answer: .*page saw: tencent event.*, request slot empty: 1\n/);
      const handler = /12_0 handler on thread (\S+): .*page saw: vidoz event.*, main thread (\S*)\n/.exec(out);
      assert.ok(handler, out);
      assert.match(handler[1], /^run-/);
      assert.notEqual(handler[1], handler[2]);
      assert.match(out, /12_2 first: .*page saw: promised first/);
      assert.match(out, /12_2 second: .*page saw: promised second/);
      await page.close();
    } finally {
      host.child.kill('SIGKILL');
    }
  },

  // No page: the requests end at their one-second deadline; the type check refuses and accepts.
  async 'no-page'() {
    const host = startHost(['--scenario=no-page', '--web-socket-request-deadline-sec=1']);
    try {
      const out = await host.ended;
      assert.match(out, /12_1 answer empty: 1, request slot empty: 1\n/);
      assert.match(out, /12_0 holder released, handler called: 0\n/);
      for (const type of [3, 5, 13, 99, 101, 199, 202, -1]) {
        assert.match(out, new RegExp(`12_2 type ${type}: promise 0, request slot empty 1\\n`));
        assert.match(out, new RegExp(`ProtoClientType error: ${type}\\b`));
      }
      for (const type of [-100, 0, 1, 2, 4, 11, 12, 100, 200, 201]) {
        assert.match(out, new RegExp(`12_2 type ${type}: promise 1, request slot empty 1\\n`));
        assert.doesNotMatch(out, new RegExp(`ProtoClientType error: ${type}\\b`));
      }
      // Own results: refused at once (-1, slots empty); for type 1, 12_0 and 12_2 start (0) and
      // 12_1 fails at the deadline (-1, its answer slot empty).
      assert.match(out, /entries for type 3: -1 1, -1 1 1, -1 1 0\n/);
      assert.match(out, /entries for type 1: 0 1, -1 1 1, 0 1 1\n/);
      assert.match(out, /13_1 proxy: 0, promise: 1\n/);
    } finally {
      host.child.kill('SIGKILL');
    }
  },
};

runCase(cases);
