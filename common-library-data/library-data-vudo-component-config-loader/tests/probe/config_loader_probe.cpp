// Resolves what its arguments name and prints each result on one line of its own (line breaks
// of the multi-line forms written as "\n"):
//   client              the client TOML setting of "--toml-config-path=", as the process resolves
//   it hook-file=<path>    the hook file at that path hook-default        the hook setting's
//   default (the file beside this program) hook-argument=<v>   the hook setting read from an
//   argument value tags                the report tags' texts, one "tag <key>=<text>" line each
#include <cstdio>
#include <string>
#include <string_view>

#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_config_loader/toml_config_system/toml_config_export/context_shared_element_client_toml_config.hpp"
#include "vudo_config_loader/toml_hook_system/toml_category_hook/context_shared_element_hook_toml_config.hpp"

using vudo_config_loader::ContextSharedElementClientTomlConfig;
using vudo_config_loader::ContextSharedElementHookTomlConfig;

namespace {

void print_line(std::string_view label, std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    std::printf("%.*s %s\n", static_cast<int>(label.size()), label.data(), text.c_str());
}

template <class T>
void print_result(std::string_view label, const vizuzaror_base::CrateResult<T>& result) {
    print_line(label,
               result ? "ok " + result->debug_text(true) : "err " + result.error().detailed());
}

}  // namespace

int main() {
    const auto arguments = vizuzaror_base::ProgramInput::input_argument_string_vector();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "client") {
            print_line(
                "client",
                ContextSharedElementClientTomlConfig::once_cell_element_arc_default()->debug_text(
                    true));
        } else if (argument == "tags") {
            const auto config =
                ContextSharedElementClientTomlConfig::once_cell_element_arc_default();
            if (!config->m_toml_config_sentry_content) continue;
            for (const auto& [key, value] : config->m_toml_config_sentry_content->m_sentry.m_tag)
                print_line("tag", key + "=" + value.tag_text());
        } else if (argument.starts_with("hook-file=")) {
            print_result("hook-file", ContextSharedElementHookTomlConfig::from_config_file_path(
                                          argument.substr(10)));
        } else if (argument == "hook-default") {
            print_line("hook-default",
                       ContextSharedElementHookTomlConfig::default_config().debug_text(true));
        } else if (argument.starts_with("hook-argument=")) {
            const auto config = ContextSharedElementHookTomlConfig::from_argument_value_string(
                std::string(argument.substr(14)));
            print_line("hook-argument", config ? "some " + config->debug_text(true) : "none");
        }
    }
    std::fflush(stdout);
    return 0;
}
