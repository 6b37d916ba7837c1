/*
 * Keeps each route's idle connections as a stack with the newest at the back, under one mutex
 * because fetches on different strands share it.
 */
#include "connection_pool.hpp"

namespace gnutls_http {

std::shared_ptr<HttpConnection> ConnectionPool::take(const std::string& route) {
    std::lock_guard lock(mutex_);
    auto found = kept_.find(route);
    if (found == kept_.end()) return nullptr;
    const auto now = std::chrono::steady_clock::now();
    std::vector<Kept>& connections = found->second;
    while (!connections.empty()) {
        Kept newest = std::move(connections.back());
        connections.pop_back();
        // An entry that fails either check has already been popped, so it is dropped and the next
        // older one is tried.
        if (now - newest.since < kKeptFor && newest.connection->idle_usable())
            return std::move(newest.connection);
    }
    return nullptr;
}

void ConnectionPool::give_back(const std::string& route,
                               std::shared_ptr<HttpConnection> connection) {
    std::lock_guard lock(mutex_);
    std::vector<Kept>& connections = kept_[route];
    // Entries stand in order of return, so a fifth pushes out the front one.
    if (connections.size() >= kKeptPerRoute) connections.erase(connections.begin());
    connections.push_back(Kept{std::move(connection), std::chrono::steady_clock::now()});
}

}  // namespace gnutls_http
