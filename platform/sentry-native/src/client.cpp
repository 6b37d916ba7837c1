/*
 * Keeps one process-wide client that turns message events, transactions and session updates into
 * JSON envelopes and hands them to a transport. What a successful init sets up sits in started_
 * until close, guarded by lock_; while it is empty, captures, tags and session changes are
 * ignored. Envelopes go through queue_locked, which writes them to the outbox and then enqueues
 * the claimed file, so the disk holds them before sending begins. The session travels inside event
 * envelopes and, at close, in one of its own. Methods ending in _locked expect the caller to hold
 * lock_.
 */
#include "client.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace sentry_standin {

namespace {

constexpr std::string_view kSdkName = "sentry.native.standin";
constexpr std::string_view kSdkVersion = "0.8.1";

std::string_view level_text(sentry_level_t level) {
    switch (level) {
        case SENTRY_LEVEL_DEBUG:
            return "debug";
        case SENTRY_LEVEL_INFO:
            return "info";
        case SENTRY_LEVEL_WARNING:
            return "warning";
        case SENTRY_LEVEL_ERROR:
            return "error";
        case SENTRY_LEVEL_FATAL:
            return "fatal";
    }
    // Reached for a number outside the enum, which a C caller can pass.
    return "debug";
}

std::string_view status_text(sentry_session_status_t status) {
    switch (status) {
        case SENTRY_SESSION_STATUS_OK:
            return "ok";
        case SENTRY_SESSION_STATUS_CRASHED:
            return "crashed";
        case SENTRY_SESSION_STATUS_ABNORMAL:
            return "abnormal";
        case SENTRY_SESSION_STATUS_EXITED:
            return "exited";
    }
    return "ok";
}

std::string client_now_text() { return utc_time_stamp(std::chrono::system_clock::now()); }

// An empty file gives an empty string, while nullopt means it could not be opened or read; capture
// relies on the difference to leave out only unreadable attachments.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Keeps the last path component: "/var/log/app.txt" gives "app.txt", and a path without a slash
// stays whole.
std::string file_name_of(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Session envelopes pass an empty id and so carry no event_id. The sent_at time is taken when the
// envelope is built, before it is stored.
nlohmann::ordered_json envelope_header(const std::string& event_id) {
    nlohmann::ordered_json header;
    if (!event_id.empty()) header["event_id"] = event_id;
    header["sent_at"] = client_now_text();
    return header;
}

}  // namespace

Client& Client::instance() {
    // Never destroyed: a process may end while the transport runs.
    static Client* client = new Client();
    return *client;
}

// A running client is closed before the new options are checked, so a rejected DSN or directory
// leaves no client started. The lock is held throughout, which keeps captures out until the new
// state is complete.
int Client::init(Options options) {
    const std::lock_guard guard(lock_);
    // Calls close_locked and not close, because lock_ is already held here and std::mutex is not
    // recursive.
    if (started_) close_locked();
    const Diagnostic diagnostic = options.diagnostic;
    auto dsn = Dsn::parse(options.dsn);
    if (!dsn) {
        diagnostic.log(SENTRY_LEVEL_WARNING, "sentry_init: the DSN \"" + options.dsn +
                                                 "\" is not valid, nothing will be sent");
        return 1;
    }
    auto outbox = Outbox::open(options.database_path, dsn->outbox_name());
    if (!outbox) {
        diagnostic.log(SENTRY_LEVEL_WARNING, "sentry_init: the database directory \"" +
                                                 options.database_path + "\" cannot be used");
        return 1;
    }
    diagnostic.log(SENTRY_LEVEL_INFO, "sentry_init: dsn " + options.dsn + ", database " +
                                          outbox->directory() + ", release " + options.release);
    auto transport = std::make_unique<Transport>(*dsn, diagnostic);
    // Leftovers are queued oldest first and ahead of new captures. Moving each one hands its
    // descriptor, and with it the file lock, to the transport.
    for (auto& leftover : outbox->claim_leftovers()) {
        diagnostic.log(SENTRY_LEVEL_INFO, "sentry_init: envelope " + leftover.file_name() +
                                              " of an earlier run queued");
        transport->enqueue(std::move(leftover));
    }
    // The moves come last, since the steps above still read options, dsn and outbox. Tags start
    // empty and a new session opens, so no scope carries over from a previous start.
    started_.emplace(Started{std::move(options),
                             *std::move(dsn),
                             *std::move(outbox),
                             std::move(transport),
                             {},
                             Session{}});
    return 0;
}

int Client::close() {
    const std::lock_guard guard(lock_);
    return close_locked();
}

// Returns 1 both when no client is started and when the transport reports that not everything was
// delivered; in either case no client is started afterwards.
int Client::close_locked() {
    if (!started_) return 1;
    Started& started = *started_;
    // A session ended earlier, say as crashed, keeps that status; one still open becomes exited.
    if (started.session && !started.session->ended) {
        started.session->status = SENTRY_SESSION_STATUS_EXITED;
        started.session->ended = true;
    }
    // Queued before stop, so the final session state can still go out within the shutdown time.
    // There is no item without a release.
    if (auto item = session_item_locked())
        queue_locked(serialize_envelope(envelope_header({}), {*std::move(item)}), "session");
    const bool delivered =
        started.transport->stop(std::chrono::steady_clock::now() +
                                std::chrono::milliseconds(started.options.shutdown_timeout_ms));
    // Must come before the reset, which destroys the options that started refers to.
    started.options.diagnostic.log(
        SENTRY_LEVEL_INFO, std::string("sentry_close: ") +
                               (delivered ? "everything was sent" : "not everything was sent"));
    started_.reset();
    return delivered ? 0 : 1;
}

// Holds the lock just long enough to fetch the transport, so other threads can go on capturing
// while this one waits.
int Client::flush(std::uint64_t timeout_ms) {
    Transport* transport = nullptr;
    {
        const std::lock_guard guard(lock_);
        if (!started_) return 1;
        transport = started_->transport.get();
    }
    // The transport lives until close, which the caller does not run at the same time.
    return transport->flush(std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(timeout_ms))
               ? 0
               : 1;
}

// Tags live in Started, so one set before init is dropped.
void Client::set_tag(std::string key, std::string value) {
    const std::lock_guard guard(lock_);
    if (started_) started_->tags.insert_or_assign(std::move(key), std::move(value));
}

// Builds one envelope: the event first, then the readable attachments, then a session update if
// the session is still open and a release is set.
Uuid Client::capture(const Event& event) {
    const std::lock_guard guard(lock_);
    if (!started_) return {};
    Started& started = *started_;
    const Uuid id = new_uuid();
    nlohmann::ordered_json body;
    body["event_id"] = uuid_hex(id);
    body["timestamp"] = client_now_text();
    body["platform"] = "native";
    body["level"] = level_text(event.level);
    body["logger"] = event.logger;
    body["message"] = {{"formatted", event.message}};
    if (!started.options.release.empty()) body["release"] = started.options.release;
    body["tags"] = started.tags;
    body["sdk"] = {{"name", kSdkName}, {"version", kSdkVersion}};
    std::vector<EnvelopeItem> items;
    items.push_back({{{"type", "event"}}, body.dump()});
    // Files are read anew for each event, so their content is that of capture time; an unreadable
    // one costs only its own item.
    for (const auto& path : started.options.attachments) {
        auto bytes = read_file(path);
        if (!bytes) {
            started.options.diagnostic.log(SENTRY_LEVEL_WARNING,
                                           "attachment \"" + path + "\" cannot be read, left out");
            continue;
        }
        items.push_back(
            {{{"type", "attachment"}, {"filename", file_name_of(path)}}, *std::move(bytes)});
    }
    if (started.session && !started.session->ended) {
        // Counted before the item is made, so the update beside this event includes it: if the
        // session's first event is an error, the item says errors 1, seq 0 and init true.
        if (event.level >= SENTRY_LEVEL_ERROR) ++started.session->errors;
        if (auto item = session_item_locked()) items.push_back(*std::move(item));
    }
    queue_locked(serialize_envelope(envelope_header(uuid_hex(id)), items), "event " + uuid_hex(id));
    return id;
}

// Only marks the session; close builds and queues the final item. The first end wins, as later
// calls find ended set and return.
void Client::end_session(sentry_session_status_t status) {
    const std::lock_guard guard(lock_);
    if (!started_ || !started_->session || started_->session->ended) return;
    started_->session->status = status;
    started_->session->ended = true;
}

// Returns nullopt when no client is started, and false when a started one leaves the transaction
// out.
std::optional<bool> Client::sample_transaction() {
    const std::lock_guard guard(lock_);
    if (!started_) return std::nullopt;
    const double rate = started_->options.traces_sample_rate;
    if (rate <= 0.0) return false;
    if (rate >= 1.0) return true;
    // Each thread has its own engine, seeded on first use. The draw lies in [0, 1), so a rate of
    // 0.25 accepts about one transaction in four.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine) < rate;
}

// The end timestamp is the moment of this call, while the start was fixed when the TransactionData
// was made. Spans come from the argument; transaction.spans is not read, nor its lock taken.
// Unlike capture, this adds no tags, attachments or session update.
Uuid Client::send_transaction(const TransactionData& transaction,
                              const std::vector<SpanRecord>& spans) {
    const std::lock_guard guard(lock_);
    if (!started_) return {};
    const Uuid id = new_uuid();
    nlohmann::ordered_json span_list = nlohmann::ordered_json::array();
    // Each span names the transaction's own span as its parent, so the tree is one level deep.
    for (const auto& span : spans)
        span_list.push_back({{"span_id", span.span_id},
                             {"parent_span_id", transaction.span_id},
                             {"trace_id", transaction.trace_id},
                             {"op", span.operation},
                             {"description", span.description},
                             {"start_timestamp", span.start},
                             {"timestamp", span.end}});
    nlohmann::ordered_json body;
    body["event_id"] = uuid_hex(id);
    body["type"] = "transaction";
    body["transaction"] = transaction.name;
    body["start_timestamp"] = transaction.start;
    body["timestamp"] = client_now_text();
    body["platform"] = "native";
    if (!started_->options.release.empty()) body["release"] = started_->options.release;
    body["contexts"] = {{"trace",
                         {{"trace_id", transaction.trace_id},
                          {"span_id", transaction.span_id},
                          {"op", transaction.operation}}}};
    body["spans"] = span_list;
    queue_locked(serialize_envelope(envelope_header(uuid_hex(id)),
                                    {{{{"type", "transaction"}}, body.dump()}}),
                 "transaction " + uuid_hex(id));
    return id;
}

// Needs started_ to be set. A call that yields an item uses up a sequence number and marks the
// session announced, so call it only for an item that will be queued: the first has seq 0 and init
// true, the next seq 1 and init false.
std::optional<EnvelopeItem> Client::session_item_locked() {
    Started& started = *started_;
    // A session without a release is not kept by the service: none is sent.
    if (!started.session || started.options.release.empty()) return std::nullopt;
    Session& session = *started.session;
    const auto now = std::chrono::system_clock::now();
    nlohmann::ordered_json body;
    body["sid"] = uuid_dashed(session.sid);
    body["init"] = !session.announced;
    body["started"] = utc_time_stamp(session.started);
    body["timestamp"] = utc_time_stamp(now);
    body["seq"] = session.sequence++;
    body["status"] = status_text(session.status);
    body["errors"] = session.errors;
    // Seconds with a fraction, so 1500 ms gives 1.5; present only in the final update.
    if (session.ended)
        body["duration"] = std::chrono::duration<double>(now - session.started).count();
    body["attrs"] = {{"release", started.options.release}, {"environment", "production"}};
    session.announced = true;
    // Dropping the session ensures that its final update is built once. The session reference is
    // invalid from here on, but body already holds copies.
    if (session.ended) started.session.reset();
    return EnvelopeItem{{{"type", "session"}}, body.dump()};
}

// Storing comes first, so an envelope whose sending is cut short can stay on disk for a later
// start to claim.
void Client::queue_locked(const std::string& bytes, std::string_view what) {
    Started& started = *started_;
    auto stored = started.outbox.store(bytes);
    if (!stored) {
        started.options.diagnostic.log(
            SENTRY_LEVEL_WARNING,
            std::string(what) + " dropped: it cannot be stored in " + started.outbox.directory());
        // This envelope never reaches the transport's queue, so the transport has to be told of
        // the loss.
        started.transport->count_undelivered();
        return;
    }
    started.options.diagnostic.log(SENTRY_LEVEL_DEBUG,
                                   std::string(what) + " stored as " + stored->file_name());
    started.transport->enqueue(*std::move(stored));
}

}  // namespace sentry_standin
