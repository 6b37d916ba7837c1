#pragma once
// The file layer's facade: each operation forwards to FileOperatorNative unchanged, beside the
// tree copy and the level-3 path operation that makes sure a directory exists.

#include <functional>
#include <string>
#include <string_view>

#include "vizuzaror_base/files/file_operator_native.hpp"

namespace vizuzaror_base {

struct FileSystem {
    static CrateResult<void> read_path(std::string_view path) {
        return FileOperatorNative::read_path(path);
    }
    static CrateResult<std::string> from_file_result(std::string_view path) {
        return FileOperatorNative::from_file_result(path);
    }
    static CrateResult<std::vector<std::uint8_t>> from_file_byte_result(std::string_view path) {
        return FileOperatorNative::from_file_byte_result(path);
    }
    static CrateResult<void> create_directory(std::string_view path) {
        return FileOperatorNative::create_directory_ignoring_exist(path);
    }
    static CrateResult<void> new_file_result(std::string_view path, std::string_view content) {
        return FileOperatorNative::new_file_result(path, content);
    }
    static CrateResult<void> new_file_result(std::string_view path,
                                             std::span<const std::uint8_t> content) {
        return FileOperatorNative::new_file_result(path, content);
    }
    static CrateResult<OpenFile> new_read_write_result(std::string_view path) {
        return FileOperatorNative::new_read_write_result(path);
    }
    static CrateResult<void> append_to_file_result(std::string_view path,
                                                   std::string_view content) {
        return FileOperatorNative::append_to_file_result(path, content);
    }
    static CrateResult<void> append_to_file_result(std::string_view path,
                                                   std::span<const std::uint8_t> content) {
        return FileOperatorNative::append_to_file_result(path, content);
    }
    static CrateResult<OpenFile> append_to_read_write_result(std::string_view path) {
        return FileOperatorNative::append_to_read_write_result(path);
    }
    static CrateResult<OpenFile> read_write_result(std::string_view path) {
        return FileOperatorNative::read_write_result(path);
    }
    static CrateResult<OpenFile> read_result(std::string_view path) {
        return FileOperatorNative::read_result(path);
    }
    static CrateResult<void> remove_directory(std::string_view path) {
        return FileOperatorNative::remove_directory(path);
    }
    static CrateResult<void> remove_file(std::string_view path) {
        return FileOperatorNative::remove_file(path);
    }
    static CrateResult<void> copy_file(std::string_view source, std::string_view target) {
        return FileOperatorNative::copy_file(source, target);
    }

    // Copies the visible plain files of the source tree (also those in hidden directories and
    // below followed links) to the same places under the target, creating the target root and
    // the directories that receive a file. Stops at the first file that cannot be copied.
    static CrateResult<void> copy_directory_common(std::string_view source,
                                                   std::string_view target);
    // Copies the source tree to the target as it stands: every directory (created, the target
    // root with its ancestors), every regular file (hidden ones too) and every symbolic link as
    // a link with the same target text, never followed, so nothing a link points to is copied.
    // Other kinds (pipes, sockets, devices) are left out. Stops at the first entry that cannot
    // be copied; an entry removed since the walk listed it is no failure.
    static CrateResult<void> copy_directory_keeping_links(std::string_view source,
                                                          std::string_view target);
};

// The level-3 path operation, beside the text helpers of levels 0 to 2.
struct TraitBaseString3 {
    // Creates the directory with its ancestors and returns its canonical path; on failure it
    // prints the error chain on standard output and returns the normalised input.
    static std::string s_p_3_and_create_dir(std::string_view path);
    // Creates a new directory in `parent` (created when missing) under the first name from
    // `next_name` that no entry holds yet, so that no two callers, in this or another process,
    // ever share one, and returns its canonical path. Any other failure is printed on standard
    // output and the path is returned; later work in it fails on its own.
    static std::string s_p_3_create_new_dir(std::string_view parent,
                                            const std::function<std::string()>& next_name);
};

}  // namespace vizuzaror_base
