/*
 * Supplies the shared user agent through the global registry, whose initializer takes the
 * "user-agent" program input with a comma and space appended, or warns and uses the default.
 */
#include "vudo_web_client/user_agent.hpp"

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vudo_web_client {

std::shared_ptr<UserAgent> UserAgent::once_cell_user_agent() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<UserAgent>([] {
        auto set = vizuzaror_base::ProgramInput::filter_from_input_prefix("user-agent");
        if (set) return UserAgent{*set + ", "};
        VIZ_LOG_WARN("{}, using default", set.error().compact());
        return UserAgent{};
    });
}

}  // namespace vudo_web_client
