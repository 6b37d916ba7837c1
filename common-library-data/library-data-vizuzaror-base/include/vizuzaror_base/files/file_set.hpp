#pragma once
// The recursive directory walk: each path is classified, offered to a filter, passed through a
// transform when accepted, and descended when it is a directory (or a followed link to one).

#include <compare>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

// The kind of a walked path. The variant order is part of the ordering; two links of one
// variant then order by their target text.
struct FileEnumTypeCrossed {
    // Not a symbolic link, and a directory.
    struct Directory {
        friend auto operator<=>(const Directory&, const Directory&) = default;
    };
    // Not a symbolic link, and not a directory (regular files, pipes, sockets, devices).
    struct File {
        friend auto operator<=>(const File&, const File&) = default;
    };
    // A symbolic link whose final target is a directory; the target bytes as stored in the link.
    struct LinkDirectory {
        std::string m_target;
        friend auto operator<=>(const LinkDirectory&, const LinkDirectory&) = default;
    };
    // A symbolic link to anything else: a file, or nothing (a dangling link or a link loop).
    struct LinkFile {
        std::string m_target;
        friend auto operator<=>(const LinkFile&, const LinkFile&) = default;
    };

    std::variant<Directory, File, LinkDirectory, LinkFile> m_value;

    FileEnumTypeCrossed(Directory v) : m_value(v) {}  // NOLINT(google-explicit-constructor)
    FileEnumTypeCrossed(File v) : m_value(v) {}       // NOLINT(google-explicit-constructor)
    FileEnumTypeCrossed(LinkDirectory v) : m_value(std::move(v)) {}  // NOLINT
    FileEnumTypeCrossed(LinkFile v) : m_value(std::move(v)) {}       // NOLINT

    // True only for Directory, and only for File: a link never counts as either.
    bool is_dir() const { return std::holds_alternative<Directory>(m_value); }
    bool is_file() const { return std::holds_alternative<File>(m_value); }
    // The stored target text of a link kind.
    std::optional<std::string> link_target() const;
    // "Directory", "File", "LinkDirectory(\"t\")" or "LinkFile(\"t\")".
    std::string debug_text() const;

    friend auto operator<=>(const FileEnumTypeCrossed&, const FileEnumTypeCrossed&) = default;
    friend bool operator==(const FileEnumTypeCrossed&, const FileEnumTypeCrossed&) = default;
};

// One entry of a walk: its kind and its path as walked (the start path exactly as given, each
// child its parent's path, "/" and its own name, byte for byte, also when a name is not UTF-8).
// Ordered by kind, then path, byte by byte.
struct FileTypeWithPath {
    FileEnumTypeCrossed m_file_enum_type;
    std::string m_file_disk_path;

    // "FileTypeWithPath { m_file_enum_type: File, m_file_disk_path: \"a/b\" }".
    std::string debug_text() const;

    friend auto operator<=>(const FileTypeWithPath&, const FileTypeWithPath&) = default;
    friend bool operator==(const FileTypeWithPath&, const FileTypeWithPath&) = default;
};

// Whether a walked entry is listed: true, false, or a failure that ends the walk.
using FileFilterClosure = std::function<CrateResult<bool>(FileTypeWithPath)>;

// Device and inode of a directory on the way down from the walk's root.
struct FileNodeIdentity {
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    friend bool operator==(const FileNodeIdentity&, const FileNodeIdentity&) = default;
};

// The request for one node of the walk.
struct ExtendedMetaNative {
    std::string m_current_path;
    // The same filter for every node of one walk.
    std::shared_ptr<const FileFilterClosure> m_filter_closure;
    // Whether a symbolic link to a directory is descended.
    bool m_follow_link = true;
    // The directory that contains what a followed link may lead to; empty for the walk's start
    // path. A walk of a subdirectory names its tree's root here, so that it follows the links
    // that a walk of the whole tree follows.
    std::string m_containment_root;
    // Canonical path of the containment root, set by the walk's first node: a followed link is
    // descended only when its target lies inside it.
    std::shared_ptr<const std::string> m_root_canonical;
    // The directories entered on the way to this node: one of them met again is a loop and is
    // not descended again.
    std::vector<FileNodeIdentity> m_ancestors;

    template <class Yield>
    using TransformClosure = std::function<CrateResult<Yield>(FileTypeWithPath)>;
    template <class Yield>
    using RecursionClosure = std::function<CrateResult<std::vector<Yield>>(ExtendedMetaNative)>;

    // Walks the tree below the request's path. The filter decides what is listed, never what is
    // descended; a child is walked by calling whatever the recursion callback is. Returns the
    // transformed entries in pre-order, or the first failure met.
    template <class Yield>
    static CrateResult<std::vector<Yield>> mut_file_set_extended_generic(
        ExtendedMetaNative request, std::shared_ptr<const TransformClosure<Yield>> transform,
        std::shared_ptr<const RecursionClosure<Yield>> recursion);

    // What the walk learns of one node before it calls the callbacks.
    struct NodeFacts {
        FileTypeWithPath m_entry;
        bool m_descend = false;
        FileNodeIdentity m_identity;
    };
    // Classifies the request's path and decides whether it is descended (sets the walk's
    // canonical root at the first node when it follows links); none for an entry below the start
    // that was removed after its directory was read.
    CrateResult<std::optional<NodeFacts>> inspect_node();
    // The request for a child of this node, which has the given identity.
    ExtendedMetaNative child_request(std::string_view name, FileNodeIdentity parent) const;
};

// The names in one directory listing, in the order the system yields them.
class DirectoryListing {
  public:
    static CrateResult<DirectoryListing> open(const std::string& path);
    // The next name as its bytes ("." and ".." skipped), none at the end. A directory removed
    // before it was opened lists no names.
    CrateResult<std::optional<std::string>> next_name();

  private:
    struct Closer {
        void operator()(void* dir) const;
    };
    std::string path_;
    std::unique_ptr<void, Closer> dir_;
};

namespace detail {
CrateError walk_slot_empty_error(std::string_view slot);
}  // namespace detail

template <class Yield>
CrateResult<std::vector<Yield>> ExtendedMetaNative::mut_file_set_extended_generic(
    ExtendedMetaNative request, std::shared_ptr<const TransformClosure<Yield>> transform,
    std::shared_ptr<const RecursionClosure<Yield>> recursion) {
    if (!request.m_filter_closure || !*request.m_filter_closure)
        return std::unexpected(detail::walk_slot_empty_error("filter"));
    if (!transform || !*transform)
        return std::unexpected(detail::walk_slot_empty_error("transform"));
    if (!recursion || !*recursion)
        return std::unexpected(detail::walk_slot_empty_error("recursion"));

    auto inspected = request.inspect_node();
    if (!inspected) return std::unexpected(std::move(inspected.error()));
    std::vector<Yield> list;
    if (!*inspected) return list;
    const auto facts = &**inspected;
    auto keep = (*request.m_filter_closure)(facts->m_entry);
    if (!keep) return std::unexpected(std::move(keep.error()));
    if (*keep) {
        auto out = (*transform)(facts->m_entry);
        if (!out) return std::unexpected(std::move(out.error()));
        list.push_back(std::move(*out));
    }
    if (!facts->m_descend) return list;

    auto listing = DirectoryListing::open(request.m_current_path);
    if (!listing) return std::unexpected(std::move(listing.error()));
    for (;;) {
        auto name = listing->next_name();
        if (!name) return std::unexpected(std::move(name.error()));
        if (!*name) break;
        auto below = (*recursion)(request.child_request(**name, facts->m_identity));
        if (!below) return std::unexpected(std::move(below.error()));
        list.insert(list.end(), std::make_move_iterator(below->begin()),
                    std::make_move_iterator(below->end()));
    }
    return list;
}

}  // namespace vizuzaror_base
