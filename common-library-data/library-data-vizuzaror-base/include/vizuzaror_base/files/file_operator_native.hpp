#pragma once
// File operations over the operating system's file system. All block the calling thread; none
// creates a missing parent directory except create_directory_ignoring_exist. Created files get
// the permission bits 0666 and directories 0777, both reduced by the process's umask.

#include <concepts>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/file_set.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vizuzaror_base {

// Keeps a plain file by its path text.
using PathKeepPredicate = std::function<bool(const std::string&)>;

struct FileOperatorNative {
    // Opens for reading and closes again: the path exists and can be opened for reading.
    static CrateResult<void> read_path(std::string_view path);
    // The whole file as UTF-8 text.
    static CrateResult<std::string> from_file_result(std::string_view path);
    // The whole file as bytes.
    static CrateResult<std::vector<std::uint8_t>> from_file_byte_result(std::string_view path);
    // The directory with every missing ancestor; an existing directory is no failure, an
    // existing entry of another kind is.
    static CrateResult<void> create_directory_ignoring_exist(std::string_view path);
    // Creates or truncates the file and writes all of the content.
    static CrateResult<void> new_file_result(std::string_view path, std::string_view content);
    static CrateResult<void> new_file_result(std::string_view path,
                                             std::span<const std::uint8_t> content);
    // Read and write, created or truncated.
    static CrateResult<OpenFile> new_read_write_result(std::string_view path);
    // Appends all of the content, creating the file when missing.
    static CrateResult<void> append_to_file_result(std::string_view path, std::string_view content);
    static CrateResult<void> append_to_file_result(std::string_view path,
                                                   std::span<const std::uint8_t> content);
    // Read and append, created when missing.
    static CrateResult<OpenFile> append_to_read_write_result(std::string_view path);
    // Read and write, created when missing, content kept.
    static CrateResult<OpenFile> read_write_result(std::string_view path);
    // Read only.
    static CrateResult<OpenFile> read_result(std::string_view path);

    // The path texts of the visible plain files of a tree (links to directories followed),
    // ascending byte order.
    static CrateResult<std::set<std::string>> sorted_file_sync_set(std::string_view path);
    // The path texts of the entries of a tree that the filter keeps.
    static CrateResult<std::set<std::string>> sorted_file_sync_set(std::string_view path,
                                                                   FileFilterClosure filter);
    // The path texts of the plain files of a tree whose path the predicate keeps.
    static CrateResult<std::set<std::string>> sorted_file_sync_set(std::string_view path,
                                                                   PathKeepPredicate keep);
    // The walk of a tree for a synchronous caller: the entries that the filter keeps, in walk
    // order. A dangling link is listed as a LinkFile; a followed link is descended only when it
    // leads to a directory inside the containment root (the start path when empty) that is not
    // already being walked.
    static CrateResult<std::vector<FileTypeWithPath>> mut_file_set_sync_extended(
        std::string_view path, FileFilterClosure filter, bool follow_link = true,
        std::string_view containment_root = {});
    // Plain files whose last name does not begin with "." (an empty last name is visible).
    static bool is_visible_file(const FileTypeWithPath& entry);

    // Removes a directory tree; links inside are removed, never followed, and a link given as
    // the path is removed alone.
    static CrateResult<void> remove_directory(std::string_view path);
    // Removes a file or link when the path exists (links followed to decide).
    static CrateResult<void> remove_file(std::string_view path);
    // Copies content and permission bits of a regular file (or a link to one) to the target,
    // replacing a file there. A target that is the source itself is left as it is.
    static CrateResult<void> copy_file(std::string_view source, std::string_view target);
};

// The operations every file operator offers.
template <class T>
concept TraitFileOperator = requires(std::string_view p, std::string_view text) {
    { T::read_path(p) } -> std::same_as<CrateResult<void>>;
    { T::from_file_result(p) } -> std::same_as<CrateResult<std::string>>;
    { T::from_file_byte_result(p) } -> std::same_as<CrateResult<std::vector<std::uint8_t>>>;
    { T::create_directory_ignoring_exist(p) } -> std::same_as<CrateResult<void>>;
    { T::new_file_result(p, text) } -> std::same_as<CrateResult<void>>;
    { T::new_read_write_result(p) } -> std::same_as<CrateResult<OpenFile>>;
    { T::append_to_file_result(p, text) } -> std::same_as<CrateResult<void>>;
    { T::append_to_read_write_result(p) } -> std::same_as<CrateResult<OpenFile>>;
    { T::read_write_result(p) } -> std::same_as<CrateResult<OpenFile>>;
    { T::read_result(p) } -> std::same_as<CrateResult<OpenFile>>;
    { T::sorted_file_sync_set(p) } -> std::same_as<CrateResult<std::set<std::string>>>;
    { T::remove_directory(p) } -> std::same_as<CrateResult<void>>;
    { T::remove_file(p) } -> std::same_as<CrateResult<void>>;
    { T::copy_file(p, p) } -> std::same_as<CrateResult<void>>;
};

static_assert(TraitFileOperator<FileOperatorNative>);

}  // namespace vizuzaror_base
