#pragma once
// The one-at-a-time saver of raw RGBA frames: a save takes the process's busy flag, builds the
// image, names the file after the caller's text in "vidoz-img-cache" below the work root's
// "cached-data" directory and leaves the PNG encoding and the write to a task of the add-on's
// runtime, which gives the flag back when it ends. A save while one is in flight is skipped.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

// The file-name stem of a text: an upper-case ASCII letter becomes "-" and its lower case,
// letters, digits and "." stay, anything else becomes "-"; then runs of dashes become one.
std::string png_file_stem(std::string_view name);

// Whether the save started (false: one was in flight, nothing done); an error gives the flag
// back.
vizuzaror_base::CrateResult<bool> save_raw_buffer_to_png_file(std::span<const std::uint8_t> rgba,
                                                              std::uint64_t width,
                                                              std::uint64_t height,
                                                              std::string_view name);

}  // namespace ipc_addon
