/*
 * Computes digests for the directories of a tree, down to a depth limit, and writes each into a
 * file inside its directory. check_digest handles one directory: it lists the subtree, feeds
 * names, file contents and link targets into one digest, and spawns a pass for each subdirectory
 * it meets. Since a nested directory is met by several ancestors, the passes share a map of slots
 * keyed by relative path: whoever locks a slot first computes, and later ones find the value and
 * return. A shared counter numbers the files.
 */
#include "vudo_compress/trait_directory_digest.hpp"

#include <optional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "entry_file.hpp"
#include "relative_path.hpp"
#include "vizuzaror_base/async/merge_result.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_compress/compress_secret_method.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::BoxFuture;
using vizuzaror_base::CrateResult;
using vizuzaror_base::FileEnumTypeCrossed;
using vizuzaror_base::FileTypeWithPath;
using vizuzaror_base::LogLevel;
using vizuzaror_base::Task;
using Unit = std::monostate;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A subdirectory's pass as a job whose value the merge can collect.
Task<CrateResult<Unit>> pass_as_job(BoxFuture<CrateResult<void>> pass) {
    auto done = co_await std::move(pass);
    if (!done) co_return std::unexpected(std::move(done.error()));
    co_return Unit{};
}

// Every entry of the subtree except the excluded names and earlier digest files; an excluded
// directory is still walked.
CrateResult<bool> digest_filter(const FileTypeWithPath& entry) {
    const std::string& path = entry.m_file_disk_path;
    // Digest files must stay out: they would change the result of a second run, and passes over
    // subdirectories write theirs while this directory may still be being listed.
    return !CompressSecretMethod::exist_exclude_prefix_path(path) &&
           !BaseString0Method::s_p_2_last_name(path).starts_with(
               TraitDirectoryDigest::kDigestFilePrefix);
}

// Parameters are taken by value because the coroutine can outlive the call that made it; self
// keeps the packer alive until the pass ends.
Task<CrateResult<void>> check_digest(std::shared_ptr<TraitDirectoryDigest> self,
                                     std::string directory, DigestMapArc digest_map,
                                     DigestCounterArc counter) {
    auto relative = self->relative_prefix_path_strip(directory);
    if (!relative) co_return std::unexpected(std::move(relative.error()));
    const std::size_t depth = TraitDirectoryDigest::relative_depth(*relative);
    // The source directory itself has depth 0. A directory at the limit gets no slot and no digest
    // file of its own, but its entries still count in the digests of the directories above it.
    if (depth >= TraitDirectoryDigest::kSkipDepth) {
        VIZ_LOG_AT(LogLevel::Trace, TraitDirectoryDigest::kTarget,
                   "skip check depth: {}, relative directory path: {}", depth, *relative);
        co_return CrateResult<void>();
    }

    // The map is locked only while the slot is looked up or made. Held any longer, it would block
    // the subdirectory passes that this pass waits for further down, and neither side could go on.
    std::shared_ptr<DigestSlot> slot;
    {
        auto map = co_await digest_map->write();
        std::shared_ptr<DigestSlot>& found = (*map)[*relative];
        if (!found) found = std::make_shared<DigestSlot>();
        slot = found;
    }
    // Held until the pass ends. Both the source directory and "a" spawn a pass for "a/b"; the
    // second to arrive waits here, then finds the value. If the first failed, the slot is still
    // empty and the second computes it. Waiting runs only from a directory to those below it, so
    // passes do not wait on each other in a circle.
    auto stored = co_await slot->write();
    if (*stored) {
        VIZ_LOG_AT(LogLevel::Trace, TraitDirectoryDigest::kTarget,
                   "skip check digest: {}, relative directory path: {}, depth: {}", **stored,
                   *relative, depth);
        co_return CrateResult<void>();
    }

    auto listed = vizuzaror_base::FileOperatorNative::mut_file_set_sync_extended(
        directory, digest_filter, true, self->source_current_std_directory_path());
    if (!listed) co_return std::unexpected(std::move(listed.error()));
    // The digest depends on the order in which bytes are fed, so the entries are sorted first
    // instead of taken in listing order.
    const std::set<FileTypeWithPath> entries(std::make_move_iterator(listed->begin()),
                                             std::make_move_iterator(listed->end()));

    CompressSecretMethod digest;
    std::vector<BoxFuture<CrateResult<Unit>>> waits;
    // A failure ends the listing, but the passes of subdirectories already spawned are still
    // awaited: none may go on (and write its digest file) after this pass has answered.
    std::optional<vizuzaror_base::CrateError> failure;
    for (const FileTypeWithPath& entry : entries) {
        // Passes over the directory itself if the listing holds it. Otherwise the pass would spawn
        // another for its own path, which would wait for the slot locked above while this one
        // waits for it.
        if (directory.find(entry.m_file_disk_path) != std::string::npos) continue;
        auto entry_relative = self->relative_prefix_path_strip(entry.m_file_disk_path);
        if (!entry_relative) {
            failure = std::move(entry_relative.error());
            break;
        }
        // The relative path is fed, so the names add the same bytes wherever the source directory
        // lies.
        digest.append_buffer(bytes_of(*entry_relative));
        const FileEnumTypeCrossed& kind = entry.m_file_enum_type;
        if (kind.is_file()) {
            auto file = detail::open_entry_file(entry.m_file_disk_path);
            if (!file) {
                failure = std::move(file.error());
                break;
            }
            if (auto read = digest.append_read(std::move(*file)); !read) {
                failure = std::move(read.error());
                break;
            }
        } else if (kind.is_dir()) {
            // The subdirectory's digest is not fed into this one, whose listing already covers
            // those entries; the order in which passes finish therefore cannot change the result.
            waits.push_back(vizuzaror_future_running::TaskOptimization::spawn_and_wait(pass_as_job(
                self->recursion_check_digest(entry.m_file_disk_path, digest_map, counter))));
        } else {
            // A link counts by its target's text, not by the content behind it.
            digest.append_buffer(bytes_of(*kind.link_target()));
        }
    }
    auto merged = co_await vizuzaror_base::TraitFutureJoinMerge03::merge_result(std::move(waits));
    // This pass's own failure is reported ahead of one from a subdirectory.
    if (failure) co_return std::unexpected(std::move(*failure));
    if (!merged) co_return std::unexpected(std::move(merged.error()));

    std::string text = std::move(digest).finalize();
    *stored = text;
    // fetch_add returns the value before the addition, so numbers start at 0. Subdirectories have
    // been awaited by now and hold lower numbers: with one subdirectory, it takes 0 and the source
    // directory 1.
    const std::size_t value = counter->fetch_add(1, std::memory_order_seq_cst);
    co_return detail::write_new_file(
        BaseString0Method::s_p_1_push_path(directory,
                                           TraitDirectoryDigest::digest_file_name(depth, value)),
        text);
}

// The path after the source directory's text, white space at both ends trimmed when asked,
// then one leading "/" dropped; "" and a warning for a path outside the source directory.
std::string relative_rest(const TraitDirectoryDigest& packer, std::string_view path, bool trim) {
    const std::string prefix = packer.source_current_std_directory_path();
    auto below = detail::relative_path_below(prefix, path);
    if (!below) {
        VIZ_LOG_AT(LogLevel::Warn, TraitDirectoryDigest::kTarget,
                   "strip prefix error: {}, source_prefix: {}",
                   vizuzaror_base::debug_quoted(BaseString0Method::s_p_1_std_path(path)), prefix);
        return std::string();
    }
    std::string_view rest = *below;
    if (trim) rest = vizuzaror_base::trim_white_space(rest);
    if (rest.starts_with('/')) rest.remove_prefix(1);
    return std::string(rest);
}

}  // namespace

// Succeeds for a path outside the source directory too, with an empty string, so callers cannot
// tell it from the source directory by the result.
CrateResult<std::string> TraitDirectoryDigest::relative_prefix_path_strip(
    std::string_view path) const {
    return relative_rest(*this, path, true);
}

// Keeps white space at the ends, so a name that ends in a blank stays exact.
std::string TraitDirectoryDigest::relative_entry_path(std::string_view path) const {
    return relative_rest(*this, path, false);
}

BoxFuture<CrateResult<void>> TraitDirectoryDigest::recursion_check_digest(
    std::string directory_path, DigestMapArc digest_map, DigestCounterArc counter) const {
    return vizuzaror_base::box_future(check_digest(clone_digest_arc(), std::move(directory_path),
                                                   std::move(digest_map), std::move(counter)));
}

// Counts the parts between slashes that are not blank: "" gives 0, "a/b" and "a//b" both give 2,
// and "a/" gives 1.
std::size_t TraitDirectoryDigest::relative_depth(std::string_view relative_path) {
    std::size_t depth = 0;
    for (std::size_t start = 0; start <= relative_path.size();) {
        const std::size_t end = std::min(relative_path.find('/', start), relative_path.size());
        if (!vizuzaror_base::trim_white_space(relative_path.substr(start, end - start)).empty())
            ++depth;
        start = end + 1;
    }
    return depth;
}

// The prefix has to come first, since digest_filter recognizes these files by how their names
// begin.
std::string TraitDirectoryDigest::digest_file_name(std::size_t depth, std::size_t counter) {
    return std::string(kDigestFilePrefix) + "-" + std::to_string(depth) + "-" +
           std::to_string(counter) + ".txt";
}

}  // namespace vudo_compress
