// The component tar step on libarchive's GNU tar writer: the tree is listed once, then each
// file's header comes from the open file's metadata and each link's from its own.

#include "vudo_compress/directory_compress_with_component.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "entry_file.hpp"
#include "relative_path.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_compress/compress_secret_method.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;
using vizuzaror_base::FileTypeWithPath;
using vizuzaror_base::IoError;
using vizuzaror_base::LogLevel;
using ComponentPacker = DirectoryCompressWithComponent;

// Output goes out in blocks of this size, the last one unpadded: an empty tree gives exactly
// the closing 1024 zero bytes.
constexpr int kBytesPerBlock = 1 << 20;
constexpr std::size_t kCopyBytes = 1u << 20;

struct ArchiveFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;
using EntryPtr = std::unique_ptr<archive_entry, EntryFree>;

// The writer's last failure as a system error.
std::string archive_failure(archive* a) {
    if (const int code = archive_errno(a); code > 0)
        return IoError::from_raw_os_error(code).debug_text(true);
    const char* text = archive_error_string(a);
    return IoError::simple("Other", text ? text : "archive failure").debug_text(true);
}

std::string errno_failure() { return IoError::last_os_error().debug_text(true); }

CrateResult<bool> keep_not_excluded(const FileTypeWithPath& entry) {
    return !CompressSecretMethod::exist_exclude_prefix_path(entry.m_file_disk_path);
}

// The metadata of a header: permission bits, owner, group, modification time.
void fill_from_stat(archive_entry* e, const struct stat& st) {
    archive_entry_set_perm(e, st.st_mode & 07777);
    archive_entry_set_uid(e, st.st_uid);
    archive_entry_set_gid(e, st.st_gid);
    archive_entry_set_mtime(e, st.st_mtim.tv_sec, 0);
}

// Copies exactly the header's size of the file's data; a file that became shorter is padded
// with zero bytes by the writer, one that became longer is cut. Gives the bytes the file had
// against the header's size, or the system error of a failed read or write.
CrateResult<void> copy_file_data(archive* a, int fd, std::int64_t header_size,
                                 const FileTypeWithPath& entry) {
    auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBytes);
    std::int64_t copied = 0;
    bool shorter = false;
    while (copied < header_size) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(header_size - copied, kCopyBytes));
        const ssize_t n = ::read(fd, buffer.get(), want);
        if (n < 0) {
            return std::unexpected(
                VIZ_ERR("append_file error: " + errno_failure() + ", path: " + entry.debug_text()));
        }
        if (n == 0) {
            shorter = true;
            break;
        }
        if (archive_write_data(a, buffer.get(), static_cast<std::size_t>(n)) != n) {
            return std::unexpected(VIZ_ERR("append_file error: " + archive_failure(a) +
                                           ", path: " + entry.debug_text()));
        }
        copied += n;
    }
    char probe = 0;
    const bool longer = !shorter && ::read(fd, &probe, 1) > 0;
    if (shorter || longer) {
        VIZ_LOG_AT(LogLevel::Warn, ComponentPacker::kTarget,
                   "file size changed while archived, its entry keeps the header size: {}, "
                   "header size: {}, file {} than that",
                   entry.debug_text(), header_size, shorter ? "shorter" : "longer");
    }
    return {};
}

CrateResult<void> append_file(archive* a, const FileTypeWithPath& entry, const std::string& name) {
    auto file = detail::open_entry_file(entry.m_file_disk_path);
    if (!file) {
        return std::unexpected(
            VIZ_ERR("tar file append open error: " + file.error().debug_text(true) +
                    ", path: " + entry.debug_text()));
    }
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) {
        return std::unexpected(
            VIZ_ERR("append_file error: " + errno_failure() + ", path: " + entry.debug_text()));
    }
    const bool regular = S_ISREG(st.st_mode);
    EntryPtr e(archive_entry_new());
    archive_entry_copy_pathname(e.get(), name.c_str());
    archive_entry_set_filetype(e.get(), st.st_mode & S_IFMT);
    fill_from_stat(e.get(), st);
    archive_entry_set_rdev(e.get(), st.st_rdev);
    archive_entry_set_size(e.get(), regular ? st.st_size : 0);
    if (archive_write_header(a, e.get()) < ARCHIVE_WARN) {
        return std::unexpected(
            VIZ_ERR("append_file error: " + archive_failure(a) + ", path: " + entry.debug_text()));
    }
    if (regular) {
        if (auto copied = copy_file_data(a, file->fd(), st.st_size, entry); !copied) return copied;
    }
    if (archive_write_finish_entry(a) < ARCHIVE_WARN) {
        return std::unexpected(
            VIZ_ERR("append_file error: " + archive_failure(a) + ", path: " + entry.debug_text()));
    }
    return {};
}

CrateResult<void> append_link(archive* a, const FileTypeWithPath& entry, const std::string& name,
                              const std::string& target) {
    VIZ_LOG_AT(LogLevel::Trace, ComponentPacker::kTarget, "link path, source: {}, target: {}", name,
               target);
    struct stat st {};
    if (::lstat(entry.m_file_disk_path.c_str(), &st) != 0)
        return std::unexpected(VIZ_ERR("meta data link error: " + errno_failure()));
    EntryPtr e(archive_entry_new());
    archive_entry_copy_pathname(e.get(), name.c_str());
    archive_entry_set_filetype(e.get(), AE_IFLNK);
    fill_from_stat(e.get(), st);
    archive_entry_set_size(e.get(), 0);
    archive_entry_copy_symlink(e.get(), target.c_str());
    if (archive_write_header(a, e.get()) < ARCHIVE_WARN ||
        archive_write_finish_entry(a) < ARCHIVE_WARN) {
        return std::unexpected(VIZ_ERR("append_link error: " + archive_failure(a) +
                                       ", file path: " + entry.debug_text() +
                                       ", relative path: " + name + ", link path: " + target));
    }
    return {};
}

// The name every entry is put under: the source directory's own last name, or, for "." and
// "..", that of the directory they stand for.
CrateResult<std::string> archive_root_name(const std::string& source) {
    const auto usable = [](const std::string& name) {
        return !name.empty() && name != "." && name != "..";
    };
    if (auto own = detail::split_parent_and_name(source); usable(own.m_name))
        return std::move(own.m_name);
    if (auto resolved = detail::split_parent_and_name(BaseString0Method::s_p_2_spread(source));
        usable(resolved.m_name))
        return std::move(resolved.m_name);
    return std::unexpected(VIZ_ERR("tar entry root name error, directory: " + source));
}

CrateResult<void> write_tar(const ComponentPacker& packer, const std::string& tar_file_path) {
    auto tar_file = vizuzaror_base::FileSystem::new_read_write_result(tar_file_path);
    if (!tar_file) {
        return std::unexpected(
            VIZ_ERR("tar file create error: " + tar_file.error().debug_text(true) +
                    ", path: " + tar_file_path));
    }
    const std::string source = packer.source_current_std_directory_path();
    auto listed = vizuzaror_base::FileOperatorNative::mut_file_set_sync_extended(
        source, keep_not_excluded, false);
    if (!listed) return std::unexpected(std::move(listed.error()));
    const std::set<FileTypeWithPath> entries(std::make_move_iterator(listed->begin()),
                                             std::make_move_iterator(listed->end()));
    auto root_name = archive_root_name(source);
    if (!root_name) return std::unexpected(std::move(root_name.error()));

    ArchivePtr a(archive_write_new());
    if (!a || archive_write_set_format_gnutar(a.get()) != ARCHIVE_OK ||
        archive_write_add_filter_none(a.get()) != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(a.get(), kBytesPerBlock) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
        archive_write_open_fd(a.get(), tar_file->fd()) != ARCHIVE_OK) {
        return std::unexpected(VIZ_ERR("tar file create error: " + archive_failure(a.get()) +
                                       ", path: " + tar_file_path));
    }
    for (const FileTypeWithPath& entry : entries) {
        const auto& kind = entry.m_file_enum_type;
        if (kind.is_dir()) continue;
        const std::string name =
            BaseString0Method::s_p_1_std_path(BaseString0Method::s_p_1_push_path(
                *root_name, packer.relative_entry_path(entry.m_file_disk_path)));
        auto appended = kind.is_file() ? append_file(a.get(), entry, name)
                                       : append_link(a.get(), entry, name, *kind.link_target());
        if (!appended) return appended;
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return std::unexpected(VIZ_ERR("tar finish error: " + archive_failure(a.get())));
    return {};
}

vizuzaror_base::Task<CrateResult<void>> tar_step(ComponentPacker packer,
                                                 std::string tar_file_path) {
    co_return write_tar(packer, tar_file_path);
}

}  // namespace

vizuzaror_base::BoxFuture<CrateResult<void>>
DirectoryCompressWithComponent::generate_tar_file_with_path(std::string tar_file_path) const {
    return vizuzaror_base::box_future(tar_step(*this, std::move(tar_file_path)));
}

}  // namespace vudo_compress
