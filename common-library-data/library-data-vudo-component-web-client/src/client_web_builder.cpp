#include "vudo_web_client/client_web_builder.hpp"

#include "crab_base/compiled_info.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vudo_web_client/user_agent.hpp"

namespace vudo_web_client {

std::string ClientWebBuilder::client_agent() {
    return std::string(vizuzaror_base::kTargetTriple) + ", " +
           crab_base::CompiledInfo::make_default().m_compiled_time_stamp;
}

std::string ClientWebBuilder::client_extra_agent() {
    return UserAgent::once_cell_user_agent()->m_extra_agent;
}

}  // namespace vudo_web_client
