#pragma once
// The fault server of tests/support (fault_http_server.py) started by a test: its port once it
// has printed it, URLs on it, and the user agents it saw. Killed with the object.

#include <string>

#include "web_test_peers.hpp"

namespace fault_server {

class FaultServer {
  public:
    explicit FaultServer(const web_test_peers::ScratchDirectory& scratch)
        : agents_(scratch / "agents.txt"),
          output_(scratch / "fault.out"),
          process_({"python3", FAULT_HTTP_SERVER, agents_}, output_) {
        web_test_peers::wait_until(std::chrono::seconds(10), [&] {
            const std::string text = web_test_peers::read_file(output_);
            if (text.find('\n') == std::string::npos) return false;
            port_ = std::stoi(text);
            return true;
        });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    std::string agents() const { return web_test_peers::read_file(agents_); }

  private:
    std::string agents_;
    std::string output_;
    web_test_peers::ChildProcess process_;
    int port_ = 0;
};

}  // namespace fault_server
