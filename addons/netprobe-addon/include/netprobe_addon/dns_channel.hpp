#pragma once
// One c-ares channel, made for one call and driven on a strand of the add-on runtime's
// io_context: c-ares names the sockets it waits on (its socket-state callback), the strand waits
// on them and on c-ares' next time-out and hands each event to ares_process_fd. The channel is
// shared by the strand's waits and its user; `close` ends it (its sockets, its waits), after
// which the last holder lets it go.

#include <ares.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netprobe_addon/probe_settings.hpp"

namespace netprobe_addon {

struct ChannelConfig {
    // The system configuration file to read; without one the servers below, and nothing of the
    // system's configuration, are used.
    std::optional<std::string> resolv_conf;
    std::vector<NameServer> servers;
    // Per-request time-out, attempts and ndots (a configuration file's own values win).
    int timeout_ms = 5000;
    int tries = 2;
    int ndots = 1;
};

class DnsChannel : public std::enable_shared_from_this<DnsChannel> {
  public:
    using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;
    // A query's end on the strand: c-ares' status and the raw answer.
    using QueryDone = std::move_only_function<void(int status, std::vector<std::uint8_t> answer)>;

    // A channel of the configuration; c-ares' text when it cannot be made.
    static std::expected<std::shared_ptr<DnsChannel>, std::string> open(
        boost::asio::io_context& context, const ChannelConfig& config);
    ~DnsChannel();
    // Whether the system configuration file can be read whole.
    static bool configuration_readable(const std::string& path);

    // Runs the work on the channel's strand, where everything below is called.
    void post(std::move_only_function<void()> work);
    // A query of the name and record type in class IN, through the search list (`search`) or as
    // given.
    void query(const std::string& name, std::uint16_t type, bool search, QueryDone done);
    // The addresses of the name in the hosts file for AF_INET or AF_INET6, in their order.
    std::vector<std::string> hosts_file_addresses(const std::string& name, int family);
    // Ends the channel; queries still open end with ARES_EDESTRUCTION.
    void close();

    DnsChannel(const DnsChannel&) = delete;
    DnsChannel& operator=(const DnsChannel&) = delete;

  private:
    struct SocketWatch;
    explicit DnsChannel(boost::asio::io_context& context);
    static void on_socket_state(void* self, ares_socket_t socket, int readable, int writable);
    void watch(const std::shared_ptr<SocketWatch>& watch);
    void schedule_timeout();

    Strand strand_;
    boost::asio::steady_timer timer_;
    ares_channel channel_ = nullptr;
    std::map<ares_socket_t, std::shared_ptr<SocketWatch>> watches_;
};

}  // namespace netprobe_addon
