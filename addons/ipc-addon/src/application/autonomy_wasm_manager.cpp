#include "ipc_addon/application/autonomy_wasm_manager.hpp"

#include <string>

#include "vizuzaror_base/logging/log_macros.hpp"

namespace ipc_addon {

vizuzaror_base::CrateResult<void> AutonomyWasmClosureOpenBrowser::open(
    std::string_view json, std::string_view suffix) const {
    const std::int32_t result =
        m_callback(reinterpret_cast<const std::uint8_t*>(json.data()), json.size(),
                   reinterpret_cast<const std::uint8_t*>(suffix.data()), suffix.size());
    const std::string text = "register open browser window,  json parameter: " + std::string(json) +
                             ", url suffix: " + std::string(suffix) +
                             ", open result: " + std::to_string(result);
    VIZ_LOG_INFO("{}", text);
    if (result != 0) return std::unexpected(VIZ_ERR(text));
    return {};
}

}  // namespace ipc_addon
