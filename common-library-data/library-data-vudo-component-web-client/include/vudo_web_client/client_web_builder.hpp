#pragma once
// What every HTTP client of the downloader and the image downloader identifies itself with.

#include <string>

namespace vudo_web_client {

struct ClientWebBuilder {
    // The build's target triple, ", " and its build time stamp.
    static std::string client_agent();
    // The "--user-agent=" setting and ", ", or empty without one (the UserAgent element).
    static std::string client_extra_agent();
};

}  // namespace vudo_web_client
