#pragma once
// The library's one client: the options it was started with, its scope tags, its session and
// its transport. Every entry of the C interface works on it under its lock.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.hpp"
#include "dsn.hpp"
#include "envelope.hpp"
#include "outbox.hpp"
#include "sentry_native/sentry_client.h"
#include "transport.hpp"
#include "wire_values.hpp"

namespace sentry_standin {

struct Options {
    std::string dsn;
    std::string database_path;
    std::string release;
    Diagnostic diagnostic;
    bool system_crash_reporter = false;
    bool symbolize_stacktraces = false;
    std::vector<std::string> attachments;
    double traces_sample_rate = 0.0;
    std::uint64_t shutdown_timeout_ms = 2000;
};

// A message event before capture.
struct Event {
    sentry_level_t level = SENTRY_LEVEL_INFO;
    std::string logger;
    std::string message;
};

struct Session {
    Uuid sid = new_uuid();
    std::chrono::system_clock::time_point started = std::chrono::system_clock::now();
    sentry_session_status_t status = SENTRY_SESSION_STATUS_OK;
    std::uint64_t errors = 0;
    std::uint64_t sequence = 0;
    // Whether an update of it has been sent (the first one says "init").
    bool announced = false;
    bool ended = false;
};

// A finished span as its transaction sends it.
struct SpanRecord {
    std::string span_id;
    std::string operation;
    std::string description;
    std::string start;
    std::string end;
};

// A started transaction; its spans are added under its lock as they finish.
struct TransactionData {
    std::string name;
    std::string operation;
    std::string trace_id = uuid_hex(new_uuid());
    std::string span_id = span_id_hex();
    std::string start = utc_time_stamp(std::chrono::system_clock::now());
    bool sampled = false;
    std::mutex lock;
    std::vector<SpanRecord> spans;
};

class Client {
  public:
    static Client& instance();

    int init(Options options);
    int close();
    int flush(std::uint64_t timeout_ms);
    void set_tag(std::string key, std::string value);
    Uuid capture(const Event& event);
    void end_session(sentry_session_status_t status);
    // Whether a started client would send a new transaction.
    std::optional<bool> sample_transaction();
    Uuid send_transaction(const TransactionData& transaction, const std::vector<SpanRecord>& spans);

  private:
    struct Started {
        Options options;
        Dsn dsn;
        Outbox outbox;
        std::unique_ptr<Transport> transport;
        std::map<std::string, std::string> tags;
        std::optional<Session> session;
    };

    int close_locked();
    // The session's current state as a session item, counted as sent.
    std::optional<EnvelopeItem> session_item_locked();
    void queue_locked(const std::string& bytes, std::string_view what);

    std::mutex lock_;
    std::optional<Started> started_;
};

}  // namespace sentry_standin
