#pragma once
// The user agent texts of every HTTP client of the process. The extra text (the "--user-agent="
// setting and ", ", or empty without it) is made once per process and kept in the registry, so
// every library of the process sends the same.

#include <memory>
#include <string>
#include <string_view>

namespace vudo_web_client {

struct UserAgent {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_client::common::crossed_shared_vudo_component_web_client::"
        "client_web_system::user_agent::UserAgent";

    std::string m_extra_agent;

    // The process's element, made on first use from the "--user-agent=" setting; a missing
    // setting is logged at warning level (", using default").
    static std::shared_ptr<UserAgent> once_cell_user_agent();
};

}  // namespace vudo_web_client
