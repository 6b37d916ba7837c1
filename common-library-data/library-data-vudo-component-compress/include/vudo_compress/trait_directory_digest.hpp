#pragma once
// The digest pass that runs before a directory is packed: the source directory and each
// directory below it down to depth 3 get a SHA-256 digest of everything in their subtree (the
// relative path of every entry, a file's content, a link's target text), written as a
// ".check-digest-<depth>-<counter>.txt" file into the directory and collected in a map shared
// by the whole run. Each directory's pass is a task of this library's runtime, started by the
// pass above it; a parent waits for its subdirectories before it finishes, so the source
// directory's file carries the run's largest counter value.

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_compress {

// One directory's digest, absent until its pass stores it.
using DigestSlot = vizuzaror_base::AsyncRwLock<std::optional<std::string>>;
// Relative directory path ("" for the source directory) to its slot, ordered by the key bytes.
using DigestMap = std::map<std::string, std::shared_ptr<DigestSlot>>;
using DigestMapArc = std::shared_ptr<vizuzaror_base::AsyncRwLock<DigestMap>>;
// The run's file counter: each digest file takes the next value, from 0.
using DigestCounterArc = std::shared_ptr<std::atomic<std::size_t>>;

// Used as a shared dynamic object; the slots are in this order.
class TraitDirectoryDigest {
  public:
    static constexpr std::string_view kTarget =
        "crate_vudo_component_compress::common::crossed_shared_vudo_component_compress::"
        "compress_digest_system::trait_directory_digest";
    // The first part of a digest file's name, and what no digest ever covers.
    static constexpr std::string_view kDigestFilePrefix = ".check-digest";
    // Directories this deep and deeper get no digest of their own.
    static constexpr std::size_t kSkipDepth = 4;

    virtual ~TraitDirectoryDigest() = default;

    // 1. A new shared copy of the packer, as the digest object.
    virtual std::shared_ptr<TraitDirectoryDigest> clone_digest_arc() const = 0;
    // 2. The source directory in standard separator form.
    virtual std::string source_current_std_directory_path() const = 0;
    // 3. The path relative to the source directory (text prefix, blanks trimmed, one leading "/"
    // dropped); a path outside it is logged at warn level ("strip prefix error: ") and gives "".
    virtual vizuzaror_base::CrateResult<std::string> relative_prefix_path_strip(
        std::string_view path) const;
    // 4. The pass of one directory: its digest into its slot and its digest file, after the
    // passes of every directory below it. A directory link is followed only when it leads inside
    // the source directory (so every pass of a run sees the same tree, and no digest file is
    // written out of it); elsewhere the link counts by its target text.
    virtual vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> recursion_check_digest(
        std::string directory_path, DigestMapArc digest_map, DigestCounterArc counter) const;

    // The relative path as it stands, blanks kept (the name of an archive entry); a path
    // outside the source directory is logged and gives "" as above.
    std::string relative_entry_path(std::string_view path) const;
    // Depth of a relative path: its components that are neither empty nor only white space.
    static std::size_t relative_depth(std::string_view relative_path);
    // ".check-digest-<depth>-<counter>.txt".
    static std::string digest_file_name(std::size_t depth, std::size_t counter);
};

}  // namespace vudo_compress
