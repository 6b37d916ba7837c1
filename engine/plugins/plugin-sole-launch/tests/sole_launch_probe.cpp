#include "sole_launch_probe.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sole_launch/single_instance_process_ident_manager.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_base/plugin_proxy.hpp"

namespace sole_launch_probe {

namespace {

using sole_launch::SingleInstanceProcessIdentManager;
using vizuzaror_base::ProgramInput;

void print(const std::string& line) {
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
}

std::string argument(std::string_view key) {
    const auto value = ProgramInput::filter_from_input_prefix(key);
    return value ? *value : std::string();
}

template <class T>
std::optional<T> number_argument(std::string_view key) {
    const std::string text = argument(key);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int record_self(const std::string& category) {
    const auto record = SingleInstanceProcessIdentManager::current(category);
    const auto saved = SingleInstanceProcessIdentManager::save_current_to_file(record);
    if (!saved) {
        print("record error: " + saved.error().detailed());
        return 1;
    }
    print("recorded " + record.m_file_disk_path);
    return 0;
}

int sleeper(const std::string& category) {
    if (argument("record") == "0") {
        print("sleeping");
    } else if (const int recorded = record_self(category); recorded != 0) {
        return recorded;
    }
    for (;;) ::pause();
}

// The entry's own result (the proxy stub would answer 0 whenever the entry ran); a null category
// with --null-category=1.
std::int32_t keep_single_through_plug_in(const std::string& category) {
    const auto call = vudo_base::PluginProxy::resolve<VUDO_PLUGIN_FUNCTION(VUDO_PLUGIN_FORM_BYTES)>(
        "plugin-sole-launch", "plugin_c_sole_launch_10_0_keep_single", __FILE__, __LINE__);
    if (!call) return -100;
    if (argument("null-category") == "1") return call->function(nullptr, 0);
    return call->function(reinterpret_cast<const std::uint8_t*>(category.data()), category.size());
}

std::int32_t keep_single_in_process(const std::string& category, std::int64_t clock, double draw) {
    sole_launch::HandOverChance chance{[clock] { return clock; }, [draw] { return draw; }};
    const auto kept = vizuzaror_future_running::TaskOptimization::spawn_and_wait_blocking(
        SingleInstanceProcessIdentManager::kill_previous_updating_current(category,
                                                                          std::move(chance)));
    if (!kept) print("flow error: " + kept.error().detailed());
    return kept ? 0 : -1;
}

int keep_single(const std::string& category) {
    if (argument("own-record-first") == "1")
        if (const int recorded = record_self(category); recorded != 0) return recorded;
    const auto clock = number_argument<std::int64_t>("clock");
    const auto draw = number_argument<double>("draw");
    const std::int32_t result = clock && draw ? keep_single_in_process(category, *clock, *draw)
                                              : keep_single_through_plug_in(category);
    print("keep_single result: " + std::to_string(result));
    return 0;
}

}  // namespace

int run_probe(int argc, char** argv) {
    if (argc < 2 || !std::string_view(argv[1]).starts_with("--probe=")) return -1;
    const std::string probe = argument("probe");
    // --category-hex gives the category's bytes, which need not be UTF-8.
    const auto bytes =
        vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(argument("category-hex"));
    const std::string category =
        bytes && !bytes->empty() ? std::string(bytes->begin(), bytes->end()) : argument("category");
    if (probe == "sleeper") return sleeper(category);
    if (probe == "keep-single") return keep_single(category);
    print("unknown probe: " + probe);
    return 2;
}

}  // namespace sole_launch_probe
