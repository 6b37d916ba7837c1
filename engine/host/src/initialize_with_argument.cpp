// The launch-parameter intake: the first thing every engine-host process does.

#include "engine_host_exports.hpp"
#include "launch_parameter_seeding.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

extern "C" std::int32_t binary_g_engine_host_10_5_initialize_with_argument(
    void* target, EngineHostParseCallback callback) {
    using vudo_proto_helpers::ServiceParameterRequestMethod;
    // The first reading fixes the process's start instant.
    (void)vizuzaror_base::CrossedTimeString::elapsed_micro_sec();
    // The settings are seeded before anything reads them: the logger built below takes its
    // level, console sink and file place from them.
    if (const auto source = ServiceParameterRequestMethod::once_cell_service_input_parameter_src())
        engine_host::seed_settings_from_launch_parameter(*source);
    const auto effective =
        ServiceParameterRequestMethod::once_cell_service_input_parameter_default();
    vizuzaror_base::BaseLogBuilder::check_log_init();
    VIZ_LOG_INFO("service launch parameter: {}\ninput parameter:\n{}",
                 effective->debug_text_pretty(),
                 vizuzaror_base::debug_text(
                     vizuzaror_base::ProgramInput::shown_argument_string_vector(), true));
    const std::vector<std::uint8_t> bytes = effective->encode_to_vec();
    return callback(target, bytes.data(), bytes.size());
}
