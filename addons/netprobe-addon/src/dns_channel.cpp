/*
 * Drives c-ares from Asio's reactor. `open` makes the channel and `query` starts a request; c-ares
 * then reports its sockets to on_socket_state, which arms waits through `watch`. Each finished
 * wait, and each run of the timer, calls ares_process_fd and arms what is needed next. The members
 * have no lock: once the channel is open they are used only on the strand. `close` clears channel_
 * before it destroys the c-ares channel, and handlers that run later test that pointer and stop.
 */
#include "netprobe_addon/dns_channel.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <charconv>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string_view>

#include "netprobe_addon/dns_message.hpp"

namespace netprobe_addon {

namespace {

constexpr int kClassIn = 1;

// The time-out (seconds), attempts and ndots of a configuration file's "options" lines, within
// the resolver's bounds (30, 5 and 15); c-ares 1.18 itself reads only its older names for the
// first two.
struct FileOptions {
    // An empty member means the file does not set the option, and the caller's ChannelConfig value
    // applies.
    std::optional<int> timeout_seconds;
    std::optional<int> attempts;
    std::optional<int> ndots;
};

// The file's text, or nothing when it cannot be read.
std::optional<std::string> read_whole(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // A failure part-way drops the text read so far. A directory, for one, can be opened but
        // fails here, so it counts as unreadable.
        if (got < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return text;
}

// The number must fill the rest of the word, and is then brought within the bounds: for "timeout:"
// with 1 to 30, "timeout:45" gives 30 and "timeout:0" gives 1, while "timeout:5s" gives nothing. A
// number too large for an int also gives nothing instead of the upper bound.
std::optional<int> option_value(const std::string& word, std::string_view key, int lowest,
                                int highest) {
    if (!word.starts_with(key)) return std::nullopt;
    int value = 0;
    const char* first = word.data() + key.size();
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return std::clamp(value, lowest, highest);
}

// Only lines whose first word is "options" count. When an option is repeated, its last usable
// value wins.
FileOptions file_options(const std::string& text) {
    FileOptions options;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "options") continue;
        while (words >> word) {
            if (auto value = option_value(word, "timeout:", 1, 30)) options.timeout_seconds = value;
            if (auto value = option_value(word, "attempts:", 1, 5)) options.attempts = value;
            if (auto value = option_value(word, "ndots:", 0, 15)) options.ndots = value;
        }
    }
    return options;
}

// ares_library_init is not thread-safe, and channels may be opened from several workers.
void initialise_library() {
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

// Travels through c-ares as the callback's raw argument. Its shared pointer keeps the channel
// alive while a query is open.
struct AnswerContext {
    std::shared_ptr<DnsChannel> channel;
    DnsChannel::QueryDone done;
};

}  // namespace

// The want flags hold what c-ares last asked for, and reading and writing tell whether a wait is
// outstanding. `closed` stops a handler that was already queued when the socket went away.
struct DnsChannel::SocketWatch {
    SocketWatch(Strand& strand, ares_socket_t socket_) : descriptor(strand), socket(socket_) {}

    boost::asio::posix::stream_descriptor descriptor;
    ares_socket_t socket;
    bool want_read = false;
    bool want_write = false;
    bool reading = false;
    bool writing = false;
    bool closed = false;
};

DnsChannel::DnsChannel(boost::asio::io_context& context)
    : strand_(boost::asio::make_strand(context)), timer_(strand_) {}

DnsChannel::~DnsChannel() {
    // Null after `close`, so the channel is not destroyed twice.
    if (channel_) ares_destroy(channel_);
}

std::expected<std::shared_ptr<DnsChannel>, std::string> DnsChannel::open(
    boost::asio::io_context& context, const ChannelConfig& config) {
    initialise_library();
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<DnsChannel> channel(new DnsChannel(context));
    ares_options options{};
    int mask = ARES_OPT_SOCK_STATE_CB | ARES_OPT_LOOKUPS | ARES_OPT_RESOLVCONF | ARES_OPT_FLAGS;
    // A server's refusal or failure ends the query with its status (otherwise c-ares moves on
    // and reports a refused connection at the end); the question is checked by the look-ups.
    options.flags = ARES_FLAG_NOCHECKRESP;
    options.sock_state_cb = &DnsChannel::on_socket_state;
    options.sock_state_cb_data = channel.get();
    // Hosts file before DNS. It is an array because the options field is a plain char* and a
    // literal cannot be bound to it.
    char lookups[] = "fb";
    options.lookups = lookups;
    FileOptions from_file;
    // /dev/null reads as an empty configuration, so no system name server is picked up.
    std::string path = config.resolv_conf.value_or("/dev/null");
    if (config.resolv_conf) {
        if (const auto text = read_whole(path)) from_file = file_options(*text);
    } else {
        // Nothing of the system's configuration: no search list either.
        mask |= ARES_OPT_DOMAINS | ARES_OPT_NOROTATE;
        options.ndomains = 0;
    }
    options.resolvconf_path = path.data();
    mask |= ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_NDOTS;
    // The file counts in seconds and c-ares here in milliseconds: "timeout:3" becomes 3000.
    options.timeout =
        from_file.timeout_seconds ? *from_file.timeout_seconds * 1000 : config.timeout_ms;
    options.tries = from_file.attempts.value_or(config.tries);
    options.ndots = from_file.ndots.value_or(config.ndots);
    if (const int status = ares_init_options(&channel->channel_, &options, mask);
        status != ARES_SUCCESS) {
        channel->channel_ = nullptr;
        return std::unexpected(std::string(ares_strerror(status)));
    }
    if (!config.resolv_conf) {
        // c-ares takes a linked list, built here inside a vector. The vector has its full size
        // from the start, so the `next` pointers into it stay valid; the last node's is null.
        std::vector<ares_addr_port_node> nodes(config.servers.size());
        for (std::size_t index = 0; index < nodes.size(); ++index) {
            const NameServer& server = config.servers[index];
            ares_addr_port_node& node = nodes[index];
            node.next = index + 1 < nodes.size() ? &nodes[index + 1] : nullptr;
            node.family = server.family;
            std::memcpy(&node.addr, server.address.data(), server.family == AF_INET ? 4 : 16);
            node.udp_port = server.port;
            node.tcp_port = server.port;
        }
        if (const int status =
                ares_set_servers_ports(channel->channel_, nodes.empty() ? nullptr : nodes.data());
            status != ARES_SUCCESS)
            return std::unexpected(std::string(ares_strerror(status)));
    }
    return channel;
}

bool DnsChannel::configuration_readable(const std::string& path) {
    return read_whole(path).has_value();
}

void DnsChannel::post(std::move_only_function<void()> work) {
    boost::asio::post(strand_, std::move(work));
}

void DnsChannel::query(const std::string& name, std::uint16_t type, bool search, QueryDone done) {
    // After `close` the handler still runs, and is posted as a real answer would be, so callers
    // see one order of events.
    if (!channel_) {
        post([done = std::move(done)]() mutable { done(ARES_EDESTRUCTION, {}); });
        return;
    }
    // c-ares holds this pointer until it calls back, once per query and possibly before ares_query
    // returns; the callback takes ownership back.
    auto* context = new AnswerContext{shared_from_this(), std::move(done)};
    // The answer is copied and its handling posted, so that it never runs inside c-ares.
    const ares_callback answered = [](void* argument, int status, int, unsigned char* answer,
                                      int length) {
        std::unique_ptr<AnswerContext> context(static_cast<AnswerContext*>(argument));
        std::vector<std::uint8_t> bytes;
        if (answer && length > 0) bytes.assign(answer, answer + length);
        auto channel = context->channel;
        channel->post([done = std::move(context->done), status,
                       bytes = std::move(bytes)]() mutable { done(status, std::move(bytes)); });
    };
    if (search)
        ares_search(channel_, name.c_str(), kClassIn, type, answered, context);
    else
        ares_query(channel_, name.c_str(), kClassIn, type, answered, context);
    // The new query may have an earlier deadline than the one the timer is set for.
    schedule_timeout();
}

std::vector<std::string> DnsChannel::hosts_file_addresses(const std::string& name, int family) {
    std::vector<std::string> addresses;
    hostent* host = nullptr;
    if (!channel_ || ares_gethostbyname_file(channel_, name.c_str(), family, &host) != ARES_SUCCESS)
        return addresses;
    // The entries are read as raw bytes, so the family must match before 4 or 16 of them are taken
    // from each.
    if (host->h_addrtype == family) {
        const std::size_t size = family == AF_INET ? 4 : 16;
        for (char** entry = host->h_addr_list; entry && *entry; ++entry)
            addresses.push_back(
                address_text(std::span(reinterpret_cast<const std::uint8_t*>(*entry), size)));
    }
    ares_free_hostent(host);
    return addresses;
}

void DnsChannel::close() {
    if (!channel_) return;
    ares_channel channel = channel_;
    // Cleared before ares_destroy, so that whatever runs from here on finds the channel closed.
    channel_ = nullptr;
    timer_.cancel();
    // Queries still open end here, their handling posted; the sockets' watches end through the
    // socket-state callback.
    ares_destroy(channel);
    // Takes care of watches that the callback has not already erased.
    for (auto& [socket, watch] : watches_) {
        watch->closed = true;
        watch->descriptor.release();
    }
    watches_.clear();
}

void DnsChannel::on_socket_state(void* self, ares_socket_t socket, int readable, int writable) {
    auto& channel = *static_cast<DnsChannel*>(self);
    const auto found = channel.watches_.find(socket);
    if (!readable && !writable) {
        // c-ares closes the socket next: it must leave the reactor first.
        if (found == channel.watches_.end()) return;
        found->second->closed = true;
        // `release` ends the pending waits but leaves the socket open, as it belongs to c-ares.
        found->second->descriptor.release();
        channel.watches_.erase(found);
        return;
    }
    std::shared_ptr<SocketWatch> watch;
    if (found != channel.watches_.end()) {
        watch = found->second;
    } else {
        watch = std::make_shared<SocketWatch>(channel.strand_, socket);
        boost::system::error_code error;
        watch->descriptor.assign(socket, error);
        if (error) return;
        channel.watches_.emplace(socket, watch);
    }
    watch->want_read = readable != 0;
    watch->want_write = writable != 0;
    channel.watch(watch);
}

// Waits are one-shot, with at most one outstanding for each direction, so calling this again is
// harmless. Each handler holds the channel and the watch, which keeps both alive until it has run.
void DnsChannel::watch(const std::shared_ptr<SocketWatch>& watch) {
    const auto on_ready = [self = shared_from_this(), watch](bool read) {
        return [self, watch, read](const boost::system::error_code& error) {
            (read ? watch->reading : watch->writing) = false;
            if (error || watch->closed || !self->channel_) return;
            ares_process_fd(self->channel_, read ? watch->socket : ARES_SOCKET_BAD,
                            read ? ARES_SOCKET_BAD : watch->socket);
            // ares_process_fd can call on_socket_state before it returns and so close this very
            // watch, hence the second test. The handler cleared its own flag earlier, which lets a
            // new wait start here.
            if (!watch->closed) self->watch(watch);
            self->schedule_timeout();
        };
    };
    if (watch->want_read && !watch->reading) {
        watch->reading = true;
        watch->descriptor.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                                     on_ready(true));
    }
    if (watch->want_write && !watch->writing) {
        watch->writing = true;
        watch->descriptor.async_wait(boost::asio::posix::stream_descriptor::wait_write,
                                     on_ready(false));
    }
}

void DnsChannel::schedule_timeout() {
    if (!channel_) return;
    timeval next{};
    // No deadline means no query is open. Cancelling ends the wait and lets go of the channel
    // reference its handler holds.
    if (!ares_timeout(channel_, nullptr, &next)) {
        timer_.cancel();
        return;
    }
    // Setting a new expiry cancels the earlier wait, whose handler then returns on its error, so
    // one wait at most stays active.
    timer_.expires_after(std::chrono::seconds(next.tv_sec) +
                         std::chrono::microseconds(next.tv_usec));
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (error || !self->channel_) return;
        // With no socket given, c-ares only handles queries whose time is up: it tries again or
        // ends them.
        ares_process_fd(self->channel_, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
        self->schedule_timeout();
    });
}

}  // namespace netprobe_addon
