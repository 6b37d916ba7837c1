// The client against the crash-report service double on 127.0.0.1: what reaches the service,
// what stays in the database, and how each answer is settled.
#include "sentry_native/sentry_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report_service_double.hpp"

namespace {

using report_service_double::ReportServiceDouble;

// The public key in the DSNs built here. Tests also search bodies and diagnostics for it, to show
// that it does not appear there.
const std::string kKey = "00112233445566778899aabbccddeeff";

// A temporary directory of one test. Tests declare it first, so it is destroyed last, after the
// service double that works below it.
class Scratch {
  public:
    Scratch() {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer of its own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sentry-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        // The overload with an error code is used because an exception must not leave the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Collects the client's messages. They can come from the transport thread while the test reads,
// hence the lock. The client holds a plain pointer to this object, so a test closes the client
// before the object goes out of scope.
struct Diagnostics {
    std::mutex lock;
    std::vector<std::string> lines;
    static void collect(sentry_level_t, const char* message, size_t len, void* self) {
        auto* diagnostics = static_cast<Diagnostics*>(self);
        const std::lock_guard guard(diagnostics->lock);
        diagnostics->lines.emplace_back(message, len);
    }
    std::string all() {
        const std::lock_guard guard(lock);
        std::string out;
        for (const auto& line : lines) out += line + "\n";
        return out;
    }
};

// Starts the client on the DSN with the database below the scratch directory.
int start(const std::string& dsn, const std::string& database, Diagnostics* diagnostics = nullptr,
          const std::vector<std::string>& attachments = {}, double traces = 0.0) {
    sentry_options_t* options = sentry_options_new();
    sentry_options_set_dsn_n(options, dsn.data(), dsn.size());
    sentry_options_set_database_path_n(options, database.data(), database.size());
    // The release matters for the counts below: runs started here are expected to send a session
    // envelope at close, while the tests that set no release expect none.
    const std::string release = "release.test:1";
    sentry_options_set_release_n(options, release.data(), release.size());
    sentry_options_set_debug(options, 1);
    if (diagnostics) sentry_options_set_logger(options, &Diagnostics::collect, diagnostics);
    for (const auto& path : attachments)
        sentry_options_add_attachment_n(options, path.data(), path.size());
    sentry_options_set_traces_sample_rate(options, traces);
    // sentry_init takes the options over even when it fails, so there is nothing to free here.
    return sentry_init(options);
}

sentry_uuid_t capture(sentry_level_t level, const std::string& logger, const std::string& text) {
    return sentry_capture_event(sentry_value_new_message_event_n(
        level, logger.data(), logger.size(), text.data(), text.size()));
}

void tag(const std::string& key, const std::string& value) {
    sentry_set_tag_n(key.data(), key.size(), value.data(), value.size());
}

// The envelope files left in the database.
std::vector<std::string> stored(const std::string& database) {
    std::vector<std::string> files;
    // The iterator throws on a missing directory, and a run that never started may not have
    // created one.
    if (!std::filesystem::exists(database)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(database))
        if (entry.is_regular_file() && entry.path().extension() == ".envelope")
            files.push_back(entry.path().string());
    return files;
}

TEST(SentryClient, AnEventReachesTheServiceWithItsAttachmentAndSession) {
    const Scratch scratch;
    const ReportServiceDouble service(scratch / "service", "127.0.0.1");
    ASSERT_TRUE(service.running());
    const std::string attachment = scratch / "report.tar.gz";
    std::string bytes;
    // 7 and 256 share no factor, so the pattern runs through all 256 byte values, zero and line
    // feed among them. An attachment cut at a zero byte or split at a line end would not compare
    // equal.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 % 256);
    std::ofstream(attachment, std::ios::binary) << bytes;
    Diagnostics diagnostics;
    const std::string database = scratch / "db";
    ASSERT_EQ(start(service.dsn(kKey), database, &diagnostics, {attachment}), 0);
    tag("a", "first");
    tag("b", "kept");
    // The second value for the same key must replace the first, while the tag set in between
    // stays.
    tag("a", "second");
    // The text holds blank lines and braces, which must come back unchanged although the envelope
    // itself is made of lines and JSON.
    const sentry_uuid_t id = capture(SENTRY_LEVEL_FATAL, "libx.so-dmp", "dmp-x\n\n{}\n");
    EXPECT_FALSE(sentry_uuid_is_nil(&id));
    EXPECT_EQ(sentry_flush(10000), 0);
    EXPECT_EQ(sentry_close(), 0);

    const auto requests = service.requests();
    // One envelope carries the event, its attachment and the session's first state; the other is
    // the session's end, sent by the close.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/41/envelope/");
        EXPECT_EQ(request.header("Content-Type"), "application/x-sentry-envelope");
        const auto auth = request.header("X-Sentry-Auth").value_or("");
        EXPECT_TRUE(auth.starts_with("Sentry ")) << auth;
        EXPECT_NE(auth.find("sentry_key=" + kKey), std::string::npos) << auth;
        EXPECT_FALSE(request.header("Authorization").has_value());
        // The key travels only in its header.
        EXPECT_EQ(request.body.find(kKey), std::string::npos);
    }
    const auto events = service.items("event");
    ASSERT_EQ(events.size(), 1u);
    const auto event = events[0].json();
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["logger"], "libx.so-dmp");
    EXPECT_EQ(event["message"]["formatted"], "dmp-x\n\n{}\n");
    EXPECT_EQ(event["release"], "release.test:1");
    EXPECT_EQ(event["tags"], (nlohmann::json{{"a", "second"}, {"b", "kept"}}));
    EXPECT_TRUE(event["timestamp"].get<std::string>().ends_with("Z"));
    const auto attachments = service.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].header["filename"], "report.tar.gz");
    EXPECT_EQ(attachments[0].payload, bytes);
    const auto sessions = service.items("session");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].json()["init"], true);
    EXPECT_EQ(sessions[0].json()["status"], "ok");
    EXPECT_EQ(sessions[0].json()["errors"], 1);
    EXPECT_EQ(sessions[1].json()["status"], "exited");
    // The same identifier in both updates ties the end to the session that the event opened.
    EXPECT_EQ(sessions[1].json()["sid"], sessions[0].json()["sid"]);
    EXPECT_EQ(sessions[1].json()["attrs"]["release"], "release.test:1");
    // Accepted envelopes leave the database.
    EXPECT_EQ(stored(database), std::vector<std::string>{});
    const std::string diagnostic = diagnostics.all();
    // The DSN is logged for diagnosis, but with the key replaced.
    EXPECT_NE(diagnostic.find("dsn http://<redacted>@127.0.0.1:"), std::string::npos) << diagnostic;
    EXPECT_EQ(diagnostic.find(kKey), std::string::npos) << diagnostic;
}

TEST(SentryClient, ASessionEndedCrashedIsSentSoAndLaterTagsStay) {
    const Scratch scratch;
    const ReportServiceDouble service(scratch / "service", "127.0.0.1");
    ASSERT_EQ(start(service.dsn(kKey), scratch / "db"), 0);
    tag("k", "v");
    capture(SENTRY_LEVEL_INFO, "l", "one");
    capture(SENTRY_LEVEL_DEBUG, "l", "two");
    sentry_end_session_with_status(SENTRY_SESSION_STATUS_CRASHED);
    EXPECT_EQ(sentry_close(), 0);
    const auto events = service.items("event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].json()["tags"]["k"], "v");
    EXPECT_EQ(events[1].json()["level"], "debug");
    const auto sessions = service.items("session");
    // One session update with each of the two events, and a last one for the end. Only the start
    // of a session is marked as initial, so the last has init false.
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[2].json()["status"], "crashed");
    EXPECT_EQ(sessions[2].json()["init"], false);
}

TEST(SentryClient, ServerErrorsKeepTheEnvelopesForTheNextStart) {
    const Scratch scratch;
    const std::string database = scratch / "db";
    // The first run's event and session are refused with 503; later POSTs are taken.
    const ReportServiceDouble service(scratch / "service", "127.0.0.1", {"--post-plan", "503,503"});
    ASSERT_EQ(start(service.dsn(kKey), database), 0);
    capture(SENTRY_LEVEL_ERROR, "l", "kept");
    // The flush fails because the 503 was counted as undelivered. That count starts again, so the
    // failing close below is due to the session envelope, which meets the second 503.
    EXPECT_NE(sentry_flush(10000), 0);
    EXPECT_NE(sentry_close(), 0);
    EXPECT_EQ(stored(database).size(), 2u);
    // The double records what it receives whatever it answers, so the event shows up here although
    // it was not accepted.
    EXPECT_TRUE(service.items("event").size() == 1u);

    // Nothing is captured in this run: what it sends first are the leftovers that the start claims
    // from the database.
    ASSERT_EQ(start(service.dsn(kKey), database), 0);
    EXPECT_EQ(sentry_flush(10000), 0);
    EXPECT_EQ(sentry_close(), 0);
    EXPECT_EQ(stored(database), std::vector<std::string>{});
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 5u);
    // The second start sent the first run's two envelopes again, then its own session.
    EXPECT_EQ(requests[2].body, requests[0].body);
    // The order is kept as well, the event before the session, because leftovers are claimed
    // oldest first.
    EXPECT_EQ(requests[3].body, requests[1].body);
}

TEST(SentryClient, ARateLimitIsWaitedOutBeforeTheSameEnvelopeGoesAgain) {
    const Scratch scratch;
    const ReportServiceDouble service(scratch / "service", "127.0.0.1",
                                      {"--post-plan", "429", "--retry-after", "1"});
    ASSERT_EQ(start(service.dsn(kKey), scratch / "db"), 0);
    capture(SENTRY_LEVEL_INFO, "l", "limited");
    // The flush succeeds although the first answer was 429: a rate-limited envelope goes back into
    // the queue and is not counted as undelivered, so only the accepted second attempt matters.
    EXPECT_EQ(sentry_flush(10000), 0);
    EXPECT_EQ(sentry_close(), 0);
    const auto requests = service.requests();
    // The limited attempt, its repeat, and the session sent by the close.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, requests[0].body);
    // The service asked for one second; the bound is a little lower to leave room for differences
    // in how the times are measured.
    EXPECT_GE(requests[1].received_at - requests[0].received_at, 0.95);
}

TEST(SentryClient, ARefusalDropsTheEnvelopeAndNoAnswerKeepsIt) {
    const Scratch scratch;
    const std::string database = scratch / "db";
    {
        const ReportServiceDouble service(scratch / "refusing", "127.0.0.1",
                                          {"--post-status", "400"});
        Diagnostics diagnostics;
        ASSERT_EQ(start(service.dsn(kKey), database, &diagnostics), 0);
        capture(SENTRY_LEVEL_INFO, "l", "refused");
        // A refusal empties the queue but still counts as undelivered, so the flush reports
        // failure even though no file remains.
        EXPECT_NE(sentry_flush(10000), 0);
        EXPECT_NE(sentry_close(), 0);
        EXPECT_EQ(stored(database), std::vector<std::string>{});
        EXPECT_NE(diagnostics.all().find("dropped: status 400"), std::string::npos);
    }
    // A port that nobody listens on any more.
    std::string gone_dsn;
    {
        // The double lives only inside this block. It is started just to obtain a DSN with a real
        // port, which is free again once the block ends.
        const ReportServiceDouble service(scratch / "gone", "127.0.0.1");
        gone_dsn = service.dsn(kKey);
    }
    ASSERT_EQ(start(gone_dsn, database), 0);
    capture(SENTRY_LEVEL_INFO, "l", "unanswered");
    EXPECT_NE(sentry_flush(10000), 0);
    EXPECT_NE(sentry_close(), 0);
    // The event and the session's end both stay, since a failed connection says nothing about
    // whether the service would take them.
    EXPECT_EQ(stored(database).size(), 2u);
}

// The descriptor of this process's socket connected to the port, once there is one, or -1 at
// the deadline.
int socket_connected_to(std::uint16_t port, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Polls, because the connection is opened on the transport thread some time after the capture.
    // The descriptor found belongs to curl, so callers may inspect it but must not close it.
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            const int fd = std::stoi(entry.path().filename().string());
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            // getpeername fails for files, for the directory being listed and for the listening
            // socket, so only a connected socket can match. The port is compared in host byte
            // order.
            if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
                peer.sin_family == AF_INET && ntohs(peer.sin_port) == port)
                return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

TEST(SentryClient, ASilentServiceEndsTheFlushAtItsLimitAndCloseCallsTheSendOff) {
    const Scratch scratch;
    const std::string database = scratch / "db";
    // A socket that listens but never accepts: the connection waits in its queue unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero, so the system picks a free one, which getsockname reads back below for
    // the DSN.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string dsn =
        "http://" + kKey + "@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/41";
    // Built by hand instead of through start, because this test needs a short shutdown timeout and
    // leaves the release unset.
    sentry_options_t* options = sentry_options_new();
    sentry_options_set_dsn_n(options, dsn.data(), dsn.size());
    sentry_options_set_database_path_n(options, database.data(), database.size());
    sentry_options_set_shutdown_timeout(options, 200);
    ASSERT_EQ(sentry_init(options), 0);
    capture(SENTRY_LEVEL_INFO, "l", "silence");
    // The send's connection, waiting meanwhile, is close-on-exec: no child of the process holds it.
    const int connection = socket_connected_to(ntohs(address.sin_port), std::chrono::seconds(20));
    ASSERT_GE(connection, 0);
    EXPECT_NE(::fcntl(connection, F_GETFD) & FD_CLOEXEC, 0);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_NE(sentry_flush(300), 0);
    EXPECT_NE(sentry_close(), 0);
    // The flush may take 300 ms and the close about 200 ms more. Staying under 5 seconds shows
    // that the transfer was called off, since its own time limit is 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    // The interrupted event is kept for a later start. No session file joins it, as no release was
    // set.
    EXPECT_EQ(stored(database).size(), 1u);
    ::close(listener);
}

TEST(SentryClient, AnEnvelopeThatAnotherProcessSendsIsNotSentAgain) {
    const Scratch scratch;
    const std::string database = scratch / "db";
    // The 503 to the first run's only envelope is what leaves a file behind for the second run to
    // find.
    const ReportServiceDouble service(scratch / "service", "127.0.0.1", {"--post-plan", "503"});
    sentry_options_t* options = sentry_options_new();
    const std::string dsn = service.dsn(kKey);
    sentry_options_set_dsn_n(options, dsn.data(), dsn.size());
    sentry_options_set_database_path_n(options, database.data(), database.size());
    ASSERT_EQ(sentry_init(options), 0);
    capture(SENTRY_LEVEL_INFO, "l", "held");
    EXPECT_NE(sentry_close(), 0);
    const auto files = stored(database);
    ASSERT_EQ(files.size(), 1u);
    // Another sender's lock on the file (a lock of its own open file, as another process has).
    const int held = ::open(files[0].c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    options = sentry_options_new();
    sentry_options_set_dsn_n(options, dsn.data(), dsn.size());
    sentry_options_set_database_path_n(options, database.data(), database.size());
    ASSERT_EQ(sentry_init(options), 0);
    // The close succeeds because the locked file was never claimed: nothing was queued, so nothing
    // counts as undelivered.
    EXPECT_EQ(sentry_close(), 0);
    // Still the single request of the first run, and the file is left for whoever holds it.
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(stored(database).size(), 1u);
    ::close(held);
}

TEST(SentryClient, WithoutAValidDsnNothingStartsAndNothingIsSent) {
    const Scratch scratch;
    // Among these are a wrong scheme, a DSN without a key, one with a secret part after the key,
    // and one without a project.
    for (const std::string dsn : {"", "not a url", "ftp://k@h/1", "https://h/41",
                                  "https://k:secret@h/41", "https://k@h/"}) {
        Diagnostics diagnostics;
        EXPECT_NE(start(dsn, scratch / "db", &diagnostics), 0) << dsn;
        // Capturing without a started client must be harmless: the event is consumed and the
        // identifier is nil.
        const sentry_uuid_t id = capture(SENTRY_LEVEL_INFO, "l", "lost");
        EXPECT_TRUE(sentry_uuid_is_nil(&id)) << dsn;
        EXPECT_NE(sentry_flush(10), 0);
        EXPECT_NE(sentry_close(), 0);
        // The rejected DSN must not be repeated in the messages with its secret part.
        EXPECT_EQ(diagnostics.all().find("secret"), std::string::npos);
    }
    EXPECT_EQ(stored(scratch / "db"), std::vector<std::string>{});
}

TEST(SentryClient, TransactionsAreSentOnlyWhenSampled) {
    const Scratch scratch;
    const ReportServiceDouble service(scratch / "service", "127.0.0.1");
    // No client has been started yet, so there is no sampling decision and the result is null. The
    // context is freed by the call all the same.
    EXPECT_EQ(sentry_transaction_start(sentry_transaction_context_new_n("t", 1, "op", 2),
                                       sentry_value_new_null()),
              nullptr);
    // At rate 0 the transaction and its span exist and can be finished, but the identifier is nil
    // and nothing is sent. At rate 1 the same calls produce the one transaction checked at the
    // end.
    for (const double rate : {0.0, 1.0}) {
        ASSERT_EQ(start(service.dsn(kKey), scratch / "db", nullptr, {}, rate), 0);
        sentry_transaction_t* transaction = sentry_transaction_start(
            sentry_transaction_context_new_n("load", 4, "task", 4), sentry_value_new_null());
        ASSERT_NE(transaction, nullptr);
        sentry_span_t* span = sentry_transaction_start_child_n(transaction, "read", 4, "file", 4);
        ASSERT_NE(span, nullptr);
        sentry_span_finish(span);
        // Finishing a null span is allowed, as a caller gets one when its transaction is null.
        sentry_span_finish(nullptr);
        const sentry_uuid_t id = sentry_transaction_finish(transaction);
        EXPECT_EQ(sentry_uuid_is_nil(&id), rate == 0.0);
        EXPECT_EQ(sentry_close(), 0);
    }
    const auto transactions = service.items("transaction");
    ASSERT_EQ(transactions.size(), 1u);
    const auto body = transactions[0].json();
    EXPECT_EQ(body["transaction"], "load");
    EXPECT_EQ(body["contexts"]["trace"]["op"], "task");
    ASSERT_EQ(body["spans"].size(), 1u);
    EXPECT_EQ(body["spans"][0]["op"], "read");
    EXPECT_EQ(body["spans"][0]["description"], "file");
}

}  // namespace
