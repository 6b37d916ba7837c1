#include "pepper_canvas/pepper_canvas_register.hpp"

#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/settings/log_level.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"

namespace pepper_canvas {

namespace {

// An attribute's URL-safe text of an encoded message; the empty text is the default message.
template <class T>
CrateResult<T> decoded(const std::uint8_t* bytes, std::size_t length) {
    auto text = vizuzaror_base::PointerStr::str_from_buffer_ptr(bytes, length);
    if (!text) return std::unexpected(std::move(text).error());
    if (text->empty()) return T();
    return vizuzaror_base::proto_from_compress_url_safe_string<T>(*text);
}

}  // namespace

void apply_pepper_settings(const PepperParameterRequest& parameter) {
    const auto& directories = parameter.pepper_directory_config;
    if (directories.service_rooting_directory_path)
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            *directories.service_rooting_directory_path);
    if (directories.log_directory_input_suffix)
        vizuzaror_base::ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->set_log_directory_suffix(*directories.log_directory_input_suffix);
    std::int32_t level = parameter.log_level_pepper_info.log_level_field;
    if (level < 1 ||
        level > static_cast<std::int32_t>(vizuzaror_base::kLogLevelPrintedNames.size()))
        level = 5;
    vizuzaror_base::ContextSharedElementLogLevelFilter::once_cell_element_arc_with_value(
        vizuzaror_base::kLogLevelPrintedNames[static_cast<std::size_t>(level - 1)]);
    if (!parameter.console_log_output)
        vizuzaror_base::ContextSharedElementConsoleLogEnabled::once_cell_element_arc_with_value(
            "0");
}

CrateResult<std::int32_t> register_web_socket_logic(const std::uint8_t* reader_info,
                                                    std::size_t reader_info_length,
                                                    const std::uint8_t* pepper_arg,
                                                    std::size_t pepper_arg_length,
                                                    const std::uint8_t* id, std::size_t id_length) {
    auto parameter = decoded<PepperParameterRequest>(pepper_arg, pepper_arg_length);
    if (!parameter) return std::unexpected(std::move(parameter).error());
    auto info = decoded<ProtoReaderNecessaryInfo>(reader_info, reader_info_length);
    if (!info) return std::unexpected(std::move(info).error());
    auto ident = vizuzaror_base::PointerStr::str_from_buffer_ptr(id, id_length);
    if (!ident) return std::unexpected(std::move(ident).error());
    const auto manager = PepperInfoManager::once_cell_pepper_info_set(*info, *std::move(parameter),
                                                                      std::string(*ident));
    apply_pepper_settings(*manager->m_parameter);
    // The embed's own channel: a stored reader wins, and without one this embed's channel is
    // opened, so an embed whose channel did not open does not leave the process without one.
    auto reader = PepperReaderInfoManager::once_cell_pepper_reader_info_manager_set(*info);
    if (!reader) return std::unexpected(std::move(reader).error());
    return 0;
}

}  // namespace pepper_canvas
