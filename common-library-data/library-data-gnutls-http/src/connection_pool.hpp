#pragma once
// The connections that an agent keeps between fetches, by route (origin, and the proxy when one
// carries them): a fetch takes the newest usable one, and gives its connection back once its
// response has ended whole on a connection that stays open. A connection unused for a minute is
// not taken again (it closes when the next take passes it), and at most a few are kept per route.

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "http_connection.hpp"

namespace gnutls_http {

class ConnectionPool {
  public:
    static constexpr std::size_t kKeptPerRoute = 4;
    static constexpr std::chrono::seconds kKeptFor{60};

    explicit ConnectionPool(boost::asio::io_context& context) : context_(context) {}

    boost::asio::io_context& context() { return context_; }
    // A kept connection of the route that can carry a request, or nothing.
    std::shared_ptr<HttpConnection> take(const std::string& route);
    void give_back(const std::string& route, std::shared_ptr<HttpConnection> connection);

  private:
    struct Kept {
        std::shared_ptr<HttpConnection> connection;
        std::chrono::steady_clock::time_point since;
    };

    boost::asio::io_context& context_;
    std::mutex mutex_;
    std::map<std::string, std::vector<Kept>> kept_;
};

}  // namespace gnutls_http
