// The process-wide network settings: the SOCKS5 proxy, which the cloud keeps until the process
// ends (a later call replaces it).

#include <fmt/format.h>

#include <mutex>
#include <string>

#include "call_log.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

namespace {

class LivePremier final : public V2TXLivePremier {
  public:
    std::int32_t setSocks5Proxy(const char* host, std::uint32_t port, const char* username,
                                const char* password,
                                const V2TXLiveSocks5ProxyConfig& config) override {
        const std::string host_text = host ? host : "";
        CallLog::instance().append(fmt::format(
            "premier setSocks5Proxy {}:{}, username: {}, password{}, https: {}, tcp: {}, udp: {}",
            host_text, port, username ? username : "", password && *password ? "" : " empty",
            config.supportHttps, config.supportTcp, config.supportUdp));
        if (host_text.empty() || port == 0) return -1;
        std::lock_guard guard(lock_);
        proxy_ = fmt::format("{}:{}", host_text, port);
        return 0;
    }

    std::string proxy() {
        std::lock_guard guard(lock_);
        return proxy_;
    }

  private:
    std::mutex lock_;
    std::string proxy_;
};

LivePremier& premier() {
    static auto* instance = new LivePremier();  // never destroyed
    return *instance;
}

}  // namespace

std::string socks5_proxy() { return premier().proxy(); }

}  // namespace trtc::standin

namespace trtc {

V2TXLivePremier* getV2TXLivePremierShareInstance() { return &trtc::standin::premier(); }

}  // namespace trtc
