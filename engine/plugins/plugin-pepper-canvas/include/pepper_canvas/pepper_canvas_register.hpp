#pragma once
// The registration behind entry 10_0: the embed's texts decoded, the process's parameter record
// (the first registration's), the settings it carries, and the process's channel reader.

#include <cstddef>
#include <cstdint>

#include "pepper_canvas/pepper_info_manager.hpp"

namespace pepper_canvas {

// In order: parameters, reader information and identifier decoded (nothing is stored when one
// fails), the parameter record, the settings from its parameters (rooting directory, log
// directory suffix, log level, console output), then the reader from the embed's own reader
// information unless one is stored.
CrateResult<std::int32_t> register_web_socket_logic(const std::uint8_t* reader_info,
                                                    std::size_t reader_info_length,
                                                    const std::uint8_t* pepper_arg,
                                                    std::size_t pepper_arg_length,
                                                    const std::uint8_t* id, std::size_t id_length);

// The settings of the parameters, applied to elements that do not exist yet (the suffix every
// time).
void apply_pepper_settings(const PepperParameterRequest& parameter);

}  // namespace pepper_canvas
