#pragma once
// The fault server of the udp-proto tests (fault_http_server.py) for the downloader's tests: an
// HTTP/1.1 server on 127.0.0.1 whose paths stall, trickle, cut or refuse a body; its port is read
// from its first line of output, within ten seconds.

#include <chrono>
#include <string>

#include "web_test_peers.hpp"

namespace quic_fetch_run {

class FaultServer {
  public:
    explicit FaultServer(const web_test_peers::ScratchDirectory& scratch)
        : output_(scratch / "fault.out"),
          process_({"python3", FAULT_HTTP_SERVER, scratch / "agents.txt"}, output_) {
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

  private:
    std::string output_;
    web_test_peers::ChildProcess process_;
    int port_ = 0;
};

}  // namespace quic_fetch_run
