#include "name_lookup_addon/lookup_settings.hpp"

#include <cstdlib>

namespace name_lookup_addon {

namespace {

std::string environment_or(const char* name, std::string_view fallback) {
    const char* value = std::getenv(name);
    return std::string(value == nullptr ? fallback : std::string_view(value));
}

}  // namespace

const std::string& http_dns_endpoint() {
    static const std::string endpoint = environment_or("VIRAV_HTTPDNS_ENDPOINT", "");
    return endpoint;
}

const std::string& http_dns_token() {
    static const std::string token = environment_or("VIRAV_HTTPDNS_TOKEN", kDefaultHttpDnsToken);
    return token;
}

}  // namespace name_lookup_addon
