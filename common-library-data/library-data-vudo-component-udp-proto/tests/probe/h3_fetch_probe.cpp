// A program that fetches over the own HTTP/3 client, so that tests can give it its settings
// ("--web-client-ca-file=", "--user-agent=") on its command line and watch it from outside.
//
//   h3_fetch_probe [settings] fetch URL...     all on one pool, requested in order, bodies read
//                                              at once; one "response" line each, then "pool"
//   h3_fetch_probe [settings] drain URL...     the same without the digests (for benchmarks)
//   h3_fetch_probe [settings] slow BIG SMALL   BIG read one chunk per 100 ms while SMALL is read
//                                              whole; then the resident sizes
//   h3_fetch_probe [settings] hold URL         reads URL one chunk per 20 ms, "started" after the
//                                              first chunk, the outcome at the end
// Each line is written whole; the program ends with _exit (the runtime's threads keep running).

#include <fmt/format.h>
#include <gnutls/crypto.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "vizuzaror_base/async/join.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_client.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_udp_proto::ConnectionH3Response;
using vudo_udp_proto::ConnectionLoopH3Client;
using Clock = std::chrono::steady_clock;

// Text and newline go out in one write, so lines from different threads do not get mixed, and
// nothing is left in a buffer that _exit would not flush.
void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

// The kernel gives the value as text such as "VmRSS:   1234 kB". Parsing starts after the colon,
// skips the blanks and stops before the unit. Returns 0 when the file or the line is not there.
std::uint64_t rss_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6));
    return 0;
}

Task<void> pause_ms(int ms) {
    auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
    // The guard stays in the coroutine's frame until the timer is done, so the run time is held
    // for the whole wait.
    auto guard = cell.read();
    (void)co_await vizuzaror_future_running::wait_timer(****guard, std::chrono::milliseconds(ms));
}

// An empty error means that the body reached its proper end. After a failure the counts and the
// digest cover what had arrived until then.
struct BodyOutcome {
    std::uint64_t bytes = 0;
    std::uint64_t chunks = 0;
    std::string sha256;
    std::string error;
};

// Reads the body to its end, pausing between chunks; "started" after the first one if asked.
Task<BodyOutcome> read_body(ConnectionH3Response& response, int pause, bool announce,
                            bool digest = true) {
    BodyOutcome outcome;
    gnutls_hash_hd_t hash;
    // Set up even when no digest is wanted, so that the one call at the end can always release it.
    // Without a digest the text is then the SHA-256 of no data.
    gnutls_hash_init(&hash, GNUTLS_DIG_SHA256);
    for (;;) {
        auto chunk = co_await response.next_chunk_byte();
        if (!chunk) {
            outcome.error = chunk.error().compact();
            break;
        }
        if (!*chunk) break;
        if (digest) gnutls_hash(hash, (*chunk)->data(), (*chunk)->size());
        // The count is still 0 only before the first chunk is added, so the check must come before
        // the addition. Tests wait for this line to know that the body is flowing.
        if (announce && outcome.bytes == 0) say("started");
        outcome.bytes += (*chunk)->size();
        ++outcome.chunks;
        // Credit goes back to the connection only when a chunk is taken, so a pause here holds
        // back the sender as well.
        if (pause > 0) co_await pause_ms(pause);
    }
    unsigned char sum[32];
    // Writes the 32 bytes of the digest and frees the handle in one call. Both ways out of the
    // loop lead here, so a failed body does not leak it.
    gnutls_hash_deinit(hash, sum);
    for (unsigned char byte : sum) outcome.sha256 += fmt::format("{:02x}", byte);
    co_return outcome;
}

// Client and URL are taken by value, so each coroutine owns its copies while it runs beside the
// others.
Task<std::string> fetch_one(ConnectionLoopH3Client client, std::string url, std::size_t index,
                            bool digest) {
    auto request = client.request_method_get(url);
    auto response = co_await std::move(request);
    if (!response) co_return fmt::format("response {} error={}", index, response.error().compact());
    auto success = co_await response->header_status_success();
    // Shows true or false, or the error text when the header has no usable status. The body is
    // read in each of these cases, so an error page is counted too.
    const std::string status = success ? fmt::format("{}", *success) : success.error().compact();
    const std::uint64_t stream = response->response_receiver.stream_id;
    BodyOutcome body = co_await read_body(*response, 0, false, digest);
    if (!body.error.empty())
        co_return fmt::format("response {} stream={} status_ok={} error={}", index, stream, status,
                              body.error);
    co_return fmt::format("response {} stream={} status_ok={} bytes={} sha256={} chunks={}", index,
                          stream, status, body.bytes, body.sha256, body.chunks);
}

Task<CrateResult<void>> fetch(std::vector<std::string> urls, bool digest) {
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    std::vector<Task<std::string>> all;
    for (std::size_t i = 0; i < urls.size(); ++i)
        all.push_back(fetch_one(client, urls[i], i, digest));
    // The fetches run side by side, and their lines are printed only when all of them have ended.
    // A failed fetch is a line like the others and does not fail the job.
    for (const std::string& line : co_await vizuzaror_base::join_all(std::move(all))) say(line);
    // Looked at after the fetches, the pool shows how many connections they needed. Differing
    // local ports tell separate connections apart.
    const auto pool = co_await client.pool_view();
    std::string ports;
    for (const auto& entry : pool)
        ports += (ports.empty() ? "" : ",") + std::to_string(entry.m_local_address.port());
    say(fmt::format("pool {} ports={}", pool.size(), ports));
    co_return CrateResult<void>();
}

Task<CrateResult<void>> slow(std::string big, std::string small) {
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    auto request = client.request_method_get(big);
    auto large = co_await std::move(request);
    if (!large) co_return std::unexpected(std::move(large.error()));
    // Measured when the header of the big file is there but before the program has taken any of
    // its body.
    const std::uint64_t before = rss_kib();
    auto slow_read = [](ConnectionH3Response& response) -> Task<BodyOutcome> {
        BodyOutcome outcome;
        // At most 40 chunks are read with 100 ms after each, so this part lasts about four seconds
        // and can leave the big body unfinished. An error and an end both just stop the loop.
        for (int i = 0; i < 40; ++i) {
            auto chunk = co_await response.next_chunk_byte();
            if (!chunk || !*chunk) break;
            outcome.bytes += (*chunk)->size();
            co_await pause_ms(100);
        }
        co_return outcome;
    };
    auto quick_read = [](ConnectionLoopH3Client pool, std::string url) -> Task<std::string> {
        // The clock starts before the request, so the time includes the wait for the header and
        // shows whether the slow stream holds up the quick one.
        const auto start = Clock::now();
        auto request = pool.request_method_get(url);
        auto response = co_await std::move(request);
        if (!response) co_return "small error=" + response.error().compact();
        BodyOutcome body = co_await read_body(*response, 0, false);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        co_return fmt::format("small bytes={} sha256={} ms={} error={}", body.bytes, body.sha256,
                              took.count(), body.error);
    };
    auto slow_part = slow_read(*large);
    auto quick_part = quick_read(client, small);
    // Both parts run at the same time on one client. The slow part only refers to the response,
    // which lives in this frame until both are done.
    auto [big_outcome, small_line] =
        co_await vizuzaror_base::join(std::move(slow_part), std::move(quick_part));
    say(small_line);
    // The big response is still open here, so the growth since the first value includes whatever
    // is buffered of the unread body.
    say(fmt::format("big bytes={} rss_before_kib={} rss_after_kib={}", big_outcome.bytes, before,
                    rss_kib()));
    co_return CrateResult<void>();
}

Task<CrateResult<void>> hold(std::string url) {
    const ConnectionLoopH3Client client = ConnectionLoopH3Client::default_client();
    auto request = client.request_method_get(url);
    auto response = co_await std::move(request);
    if (!response) co_return std::unexpected(std::move(response.error()));
    BodyOutcome body = co_await read_body(*response, 20, true);
    // A body that breaks off is reported in this line and the job still succeeds. Only a request
    // that gets no response makes the job fail.
    say(fmt::format("held bytes={} error={}", body.bytes, body.error));
    co_return CrateResult<void>();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    // Words starting with "--" are settings and are passed over wherever they stand, so they may
    // come before or after the command.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--", 0) != 0) words.emplace_back(argv[i]);
    if (words.empty()) {
        say("usage: h3_fetch_probe [--key=value...] fetch|drain URL... | slow BIG SMALL | hold "
            "URL");
        ::_exit(2);
    }
    const std::string command = words.front();
    words.erase(words.begin());
    // slow and hold are chosen only with their exact number of URLs. Everything else goes to
    // fetch, which computes digests unless the command is drain.
    Task<CrateResult<void>> job = command == "slow" && words.size() == 2 ? slow(words[0], words[1])
                                  : command == "hold" && words.size() == 1
                                      ? hold(words[0])
                                      : fetch(words, command != "drain");
    auto outcome = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(std::move(job)));
    // The exit status is 0 when the job ran to its end, even if single fetches failed, 1 when the
    // job itself failed, and 2 for a call without a command.
    if (!outcome) say("failed " + outcome.error().compact());
    ::_exit(outcome ? 0 : 1);
}
