#include "vizuzaror_base/files/file_set.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

// The canonical form of an existing path, or none when the system cannot give it.
std::optional<std::string> canonical_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool is_inside(std::string_view canonical, std::string_view root) {
    if (root == "/") return true;
    return canonical.starts_with(root) &&
           (canonical.size() == root.size() || canonical[root.size()] == '/');
}

}  // namespace

std::optional<std::string> FileEnumTypeCrossed::link_target() const {
    if (const auto* d = std::get_if<LinkDirectory>(&m_value)) return d->m_target;
    if (const auto* f = std::get_if<LinkFile>(&m_value)) return f->m_target;
    return std::nullopt;
}

std::string FileEnumTypeCrossed::debug_text() const {
    if (is_dir()) return "Directory";
    if (is_file()) return "File";
    const std::string target = debug_quoted(*link_target());
    return std::holds_alternative<LinkDirectory>(m_value) ? "LinkDirectory(" + target + ")"
                                                          : "LinkFile(" + target + ")";
}

std::string FileTypeWithPath::debug_text() const {
    return "FileTypeWithPath { m_file_enum_type: " + m_file_enum_type.debug_text() +
           ", m_file_disk_path: " + debug_quoted(m_file_disk_path) + " }";
}

CrateResult<std::optional<ExtendedMetaNative::NodeFacts>> ExtendedMetaNative::inspect_node() {
    const std::string& p = m_current_path;
    // A name read from a directory that is gone when it is looked at was removed meanwhile:
    // there is nothing to walk. The walk's own start path must exist.
    const bool child = !m_ancestors.empty();
    const auto missing = [&](int code) -> CrateResult<std::optional<NodeFacts>> {
        if (child && (code == ENOENT || code == ENOTDIR)) return std::nullopt;
        return std::unexpected(VIZ_ERR("path not exist: " + utf8_lossy(p)));
    };
    struct stat own {};
    if (::lstat(p.c_str(), &own) != 0) return missing(errno);
    const bool is_link = S_ISLNK(own.st_mode);
    std::string target;
    if (is_link) {
        std::string buffer(static_cast<std::size_t>(own.st_size > 0 ? own.st_size : 256), '\0');
        for (;;) {
            const ssize_t n = ::readlink(p.c_str(), buffer.data(), buffer.size());
            if (n < 0) {
                const int code = errno;
                if (child && code == ENOENT) return std::nullopt;
                return std::unexpected(VIZ_ERR(
                    "read link error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ", path: " + utf8_lossy(p)));
            }
            if (static_cast<std::size_t>(n) < buffer.size()) {
                buffer.resize(static_cast<std::size_t>(n));
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
        target = std::move(buffer);
    }
    // Only a link needs a second look: any other entry is what lstat saw.
    struct stat followed = own;
    if (is_link && ::stat(p.c_str(), &followed) != 0) {
        // A link that leads nowhere (missing target, loop of links) is an entry of its own and
        // ends here; it does not end the walk.
        return NodeFacts{{FileEnumTypeCrossed::LinkFile{std::move(target)}, p}, false, {}};
    }
    const bool is_dir = S_ISDIR(followed.st_mode);
    NodeFacts facts{{FileEnumTypeCrossed::File{}, p}, false, {followed.st_dev, followed.st_ino}};
    if (is_link) {
        facts.m_entry.m_file_enum_type =
            is_dir ? FileEnumTypeCrossed(FileEnumTypeCrossed::LinkDirectory{target})
                   : FileEnumTypeCrossed(FileEnumTypeCrossed::LinkFile{target});
    } else if (is_dir) {
        facts.m_entry.m_file_enum_type = FileEnumTypeCrossed::Directory{};
    }
    if (!is_dir || (is_link && !m_follow_link)) return facts;

    // Without following links nothing below needs the canonical root: it is found only for a
    // walk that follows them.
    if (m_follow_link && !m_root_canonical) {
        const std::string& root = m_containment_root.empty() ? p : m_containment_root;
        m_root_canonical = std::make_shared<const std::string>(canonical_path(root).value_or(""));
    }
    if (std::find(m_ancestors.begin(), m_ancestors.end(), facts.m_identity) != m_ancestors.end()) {
        return facts;
    }
    if (is_link) {
        const auto resolved = canonical_path(p);
        if (!resolved || m_root_canonical->empty() || !is_inside(*resolved, *m_root_canonical)) {
            return facts;
        }
    }
    facts.m_descend = true;
    return facts;
}

ExtendedMetaNative ExtendedMetaNative::child_request(std::string_view name,
                                                     FileNodeIdentity parent) const {
    ExtendedMetaNative child;
    child.m_current_path = m_current_path + "/" + std::string(name);
    child.m_filter_closure = m_filter_closure;
    child.m_follow_link = m_follow_link;
    child.m_root_canonical = m_root_canonical;
    child.m_ancestors = m_ancestors;
    child.m_ancestors.push_back(parent);
    return child;
}

void DirectoryListing::Closer::operator()(void* dir) const { ::closedir(static_cast<DIR*>(dir)); }

CrateResult<DirectoryListing> DirectoryListing::open(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        const int code = errno;
        // Removed since it was looked at: a directory that is gone holds no names.
        if (code == ENOENT) return DirectoryListing();
        return std::unexpected(
            VIZ_ERR("read_dir error: " + IoError::from_raw_os_error(code).debug_text(true)));
    }
    DirectoryListing listing;
    listing.path_ = path;
    listing.dir_.reset(dir);
    return listing;
}

CrateResult<std::optional<std::string>> DirectoryListing::next_name() {
    if (!dir_) return std::optional<std::string>();
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(static_cast<DIR*>(dir_.get()));
        if (!entry) {
            const int code = errno;
            if (code == 0) return std::optional<std::string>();
            return std::unexpected(
                VIZ_ERR("r_entry error: " + IoError::from_raw_os_error(code).debug_text(true) +
                        ", current path: " + utf8_lossy(path_)));
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        return std::optional<std::string>(name);
    }
}

namespace detail {

CrateError walk_slot_empty_error(std::string_view slot) {
    return VIZ_ERR("pointer is null: " + std::string(slot) + " callback of the walk");
}

}  // namespace detail

}  // namespace vizuzaror_base
