/*
 * Carries out file and directory work through POSIX calls: reading, writing, appending, copying,
 * listing and removing. The helpers that write, read, create and remove return 0 or an errno
 * number, and the public methods turn a non-zero number into an error that holds the system's
 * message. errno is taken before the error text is put together, since that work may change it.
 * The listing methods hand a request with a filter to ExtendedMetaNative, and the sorted ones
 * reduce its result to a set of paths. No state is kept here between calls.
 */
#include "vizuzaror_base/files/file_operator_native.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

// The umask of the process still takes its bits away from both modes: 0666 becomes 0644 under
// umask 022.
constexpr mode_t kFileMode = 0666;
constexpr mode_t kDirectoryMode = 0777;

int open_path(std::string_view path, int flags) {
    // A usual path is made a C text on the stack: a log record opens its file each time.
    char local[512];
    // One byte is kept for the final zero, so up to 511 bytes fit; a longer path goes through a
    // temporary string. The mode matters only when the flags hold O_CREAT.
    if (path.size() >= sizeof local)
        return ::open(std::string(path).c_str(), flags | O_CLOEXEC, kFileMode);
    std::memcpy(local, path.data(), path.size());
    local[path.size()] = '\0';
    return ::open(local, flags | O_CLOEXEC, kFileMode);
}

// 0 when all bytes are written, else the error number.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked: of 10 bytes with 4 taken, the loop goes on with
        // the last 6.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return 0;
}

// 0 when the file was read to its end, else the error number.
int read_all(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Only 0 marks the end; a read shorter than the buffer just goes round again.
        if (n == 0) return 0;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Copies from the current offset of `from` to its end; 0 or the error number.
int copy_stream(int from, int to) {
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (const int code = write_all(to, std::span(buffer, static_cast<std::size_t>(n))))
            return code;
    }
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The path without its last component; empty for a single name.
std::string parent_of(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t at = path.rfind('/');
    if (at == std::string::npos) return {};
    // "/usr" gives "/" and "a/b" gives "a", while a plain "a" gave nothing above; the root's
    // parent is the root itself.
    path.resize(at == 0 ? 1 : at);
    return path;
}

// Tries the whole path first and goes up only when a parent is missing. With just "/a" there,
// "/a/b/c" fails with ENOENT, the call for "/a/b" creates that, and the second mkdir then makes
// "/a/b/c". Directories made before a later failure stay.
int create_dir_all(const std::string& path) {
    if (path.empty()) return 0;
    if (::mkdir(path.c_str(), kDirectoryMode) == 0) return 0;
    int code = errno;
    if (code == ENOENT) {
        const std::string parent = parent_of(path);
        // Stops at a single relative name and at "/", which is its own parent and would recurse
        // without end.
        if (!parent.empty() && parent != path) {
            if (const int up = create_dir_all(parent)) return up;
            if (::mkdir(path.c_str(), kDirectoryMode) == 0) return 0;
            code = errno;
        }
    }
    // Another creator may have been first; only a directory counts as already there.
    struct stat st {};
    // stat follows links, so a link to a directory counts as one; code still holds mkdir's error,
    // whatever stat does to errno.
    if (code == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    return code;
}

// Removes the directory `name` below `parent_fd` with all it holds; links are not followed.
int remove_tree_at(int parent_fd, const char* name) {
    // O_NOFOLLOW makes the open fail for a link, even one that took the directory's place after
    // the caller looked. One descriptor stays open for each level of nesting.
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    // On success the stream owns fd and closedir closes it; on failure it has to be closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int code = errno;
        ::close(fd);
        return code;
    }
    int result = 0;
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end,
        // so clearing it first tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            result = errno;
            break;
        }
        const std::string_view child(entry->d_name);
        if (child == "." || child == "..") continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW describes the link itself, so a link to a directory is unlinked
        // below and not entered.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;
            result = errno;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            result = remove_tree_at(::dirfd(dir), entry->d_name);
        } else if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0 && errno != ENOENT) {
            result = errno;
        }
        // The first failure ends the walk; what has been removed until then stays removed.
        if (result) break;
    }
    ::closedir(dir);
    if (result) return result;
    // Only an emptied directory can be removed this way, so this has to follow the loop.
    return ::unlinkat(parent_fd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

// Checks that the path can be opened for reading; no byte is read, so a directory passes as well.
CrateResult<void> FileOperatorNative::read_path(std::string_view path) {
    const OpenFile file(open_path(path, O_RDONLY));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(
            VIZ_ERR("read_file error: " + IoError::from_raw_os_error(code).debug_text(true) + ": " +
                    std::string(path)));
    }
    return {};
}

CrateResult<std::string> FileOperatorNative::from_file_result(std::string_view path) {
    const OpenFile file(open_path(path, O_RDONLY));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(
            VIZ_ERR("from_file_result error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + std::string(path)));
    }
    std::string text;
    const int code = read_all(file.fd(), text);
    // A directory opens but fails on the first read, so it ends here and not above. Text with
    // bytes outside valid UTF-8 is refused whole, not repaired.
    if (code != 0 || Utf8Error::check(text).has_value()) {
        const std::string why =
            code != 0 ? IoError::from_raw_os_error(code).debug_text(true)
                      : IoError::simple("InvalidData", "stream did not contain valid UTF-8")
                            .debug_text(true);
        return std::unexpected(
            VIZ_ERR("read_to_string error: " + why + ", file_name: " + std::string(path)));
    }
    return text;
}

CrateResult<std::vector<std::uint8_t>> FileOperatorNative::from_file_byte_result(
    std::string_view path) {
    const OpenFile file(open_path(path, O_RDONLY));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(VIZ_ERR(
            "from_file_byte_result error: " + IoError::from_raw_os_error(code).debug_text(true) +
            ": " + std::string(path)));
    }
    std::string bytes;
    if (const int code = read_all(file.fd(), bytes)) {
        return std::unexpected(VIZ_ERR(IoError::from_raw_os_error(code).debug_text(true)));
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

CrateResult<void> FileOperatorNative::create_directory_ignoring_exist(std::string_view path) {
    if (const int code = create_dir_all(std::string(path))) {
        return std::unexpected(
            VIZ_ERR("create_dir_all error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + std::string(path)));
    }
    return {};
}

CrateResult<void> FileOperatorNative::new_file_result(std::string_view path,
                                                      std::string_view content) {
    return new_file_result(path, as_bytes(content));
}

// The open empties an existing file before the first write, so if a write fails the old content is
// gone and a part of the new may stand there.
CrateResult<void> FileOperatorNative::new_file_result(std::string_view path,
                                                      std::span<const std::uint8_t> content) {
    const OpenFile file(open_path(path, O_WRONLY | O_CREAT | O_TRUNC));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(
            VIZ_ERR("new_file_result error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + std::string(path)));
    }
    if (const int code = write_all(file.fd(), content)) {
        return std::unexpected(VIZ_ERR(IoError::from_raw_os_error(code).debug_text(true)));
    }
    return {};
}

// Empties an existing file, unlike read_write_result, which keeps its content and starts at offset
// 0.
CrateResult<OpenFile> FileOperatorNative::new_read_write_result(std::string_view path) {
    OpenFile file(open_path(path, O_RDWR | O_CREAT | O_TRUNC));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(VIZ_ERR(
            "new_read_write_result error: " + IoError::from_raw_os_error(code).debug_text(true) +
            ": " + std::string(path)));
    }
    return file;
}

CrateResult<void> FileOperatorNative::append_to_file_result(std::string_view path,
                                                            std::string_view content) {
    return append_to_file_result(path, as_bytes(content));
}

CrateResult<void> FileOperatorNative::append_to_file_result(std::string_view path,
                                                            std::span<const std::uint8_t> content) {
    // O_APPEND puts each write at the end of the file as it is then, even if others have appended
    // since the open.
    auto file = append_to_read_write_result(path);
    if (!file) return std::unexpected(std::move(file.error()));
    if (const int code = write_all(file->fd(), content)) {
        return std::unexpected(VIZ_ERR("append to_file_result write_all error: " +
                                       IoError::from_raw_os_error(code).debug_text(true) + ": " +
                                       std::string(path)));
    }
    return {};
}

CrateResult<OpenFile> FileOperatorNative::append_to_read_write_result(std::string_view path) {
    // An existing file is opened without O_CREAT, whose look-up takes the directory's lock, so
    // that threads and processes appending to one file do not queue on that lock.
    OpenFile file(open_path(path, O_RDWR | O_APPEND));
    // Without O_EXCL a file that another thread or process creates between the two opens is simply
    // opened.
    if (!file.is_open() && errno == ENOENT)
        file = OpenFile(open_path(path, O_RDWR | O_APPEND | O_CREAT));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(VIZ_ERR("append to_read_write_result error: " +
                                       IoError::from_raw_os_error(code).debug_text(true) + ": " +
                                       std::string(path)));
    }
    return file;
}

CrateResult<OpenFile> FileOperatorNative::read_write_result(std::string_view path) {
    OpenFile file(open_path(path, O_RDWR | O_CREAT));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(VIZ_ERR(
            "read write_result error: " + IoError::from_raw_os_error(code).debug_text(true) + ": " +
            std::string(path)));
    }
    return file;
}

CrateResult<OpenFile> FileOperatorNative::read_result(std::string_view path) {
    OpenFile file(open_path(path, O_RDONLY));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(
            VIZ_ERR("read result error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + std::string(path)));
    }
    return file;
}

CrateResult<std::set<std::string>> FileOperatorNative::sorted_file_sync_set(std::string_view path) {
    return sorted_file_sync_set(path, FileFilterClosure([](const FileTypeWithPath& entry) {
                                    return CrateResult<bool>(is_visible_file(entry));
                                }));
}

CrateResult<std::set<std::string>> FileOperatorNative::sorted_file_sync_set(
    std::string_view path, FileFilterClosure filter) {
    auto entries = mut_file_set_sync_extended(path, std::move(filter), true);
    if (!entries) return std::unexpected(std::move(entries.error()));
    std::set<std::string> paths;
    // The set orders the paths by byte value and drops repeats; they can be moved out because the
    // entries are not used afterwards.
    for (auto& entry : *entries) paths.insert(std::move(entry.m_file_disk_path));
    return paths;
}

CrateResult<std::set<std::string>> FileOperatorNative::sorted_file_sync_set(
    std::string_view path, PathKeepPredicate keep) {
    return sorted_file_sync_set(
        path, FileFilterClosure([keep = std::move(keep)](const FileTypeWithPath& entry) {
            // keep is asked only about files; the && passes over it for other entries.
            return CrateResult<bool>(entry.m_file_enum_type.is_file() &&
                                     keep(entry.m_file_disk_path));
        }));
}

CrateResult<std::vector<FileTypeWithPath>> FileOperatorNative::mut_file_set_sync_extended(
    std::string_view path, FileFilterClosure filter, bool follow_link,
    std::string_view containment_root) {
    using Transform = ExtendedMetaNative::TransformClosure<FileTypeWithPath>;
    using Recursion = ExtendedMetaNative::RecursionClosure<FileTypeWithPath>;
    // Entries are wanted as they are found, so the transform gives each back unchanged.
    auto transform = std::make_shared<const Transform>(
        [](FileTypeWithPath entry) -> CrateResult<FileTypeWithPath> { return entry; });
    ExtendedMetaNative request;
    request.m_current_path = std::string(path);
    request.m_filter_closure = std::make_shared<const FileFilterClosure>(std::move(filter));
    request.m_follow_link = follow_link;
    request.m_containment_root = std::string(containment_root);
    // The recursion callback reaches its own slot weakly: the slot lives for this call only.
    auto recursion = std::make_shared<Recursion>();
    *recursion = [transform,
                  self = std::weak_ptr<const Recursion>(recursion)](ExtendedMetaNative child) {
        // lock gives a live pointer only while the local recursion exists, so the closure is of
        // use only until this method returns. A strong pointer here would make the slot own itself
        // and leak.
        return ExtendedMetaNative::mut_file_set_extended_generic<FileTypeWithPath>(
            std::move(child), transform, self.lock());
    };
    return (*recursion)(std::move(request));
}

bool FileOperatorNative::is_visible_file(const FileTypeWithPath& entry) {
    // The last name alone decides: "a/.b" is hidden, but "a/.git/config" is visible.
    return entry.m_file_enum_type.is_file() &&
           !BaseString0Method::s_p_2_last_name(entry.m_file_disk_path).starts_with('.');
}

CrateResult<void> FileOperatorNative::remove_directory(std::string_view path) {
    // A trailing "/" would make the system resolve a link given as the path.
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st {};
    int code = 0;
    // lstat looks at the link itself, so a link is removed and the directory behind it stays
    // untouched.
    if (::lstat(p.c_str(), &st) != 0) {
        code = errno;
    } else if (S_ISLNK(st.st_mode)) {
        code = ::unlink(p.c_str()) == 0 ? 0 : errno;
    } else if (!S_ISDIR(st.st_mode)) {
        // A plain file is refused, not removed; a missing path is an error here too, unlike in
        // remove_file.
        code = ENOTDIR;
    } else {
        code = remove_tree_at(AT_FDCWD, p.c_str());
    }
    if (code) {
        return std::unexpected(
            VIZ_ERR("remove directory error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + std::string(path)));
    }
    return {};
}

CrateResult<void> FileOperatorNative::remove_file(std::string_view path) {
    const std::string p(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        const int code = errno;
        // A missing file counts as done, so removing it twice is no error.
        if (code == ENOENT) return {};
        return std::unexpected(
            VIZ_ERR("try_exists not exist: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + p));
    }
    if (::unlink(p.c_str()) != 0) {
        const int code = errno;
        return std::unexpected(VIZ_ERR(
            "remove file error: " + IoError::from_raw_os_error(code).debug_text(true) + ": " + p));
    }
    return {};
}

CrateResult<void> FileOperatorNative::copy_file(std::string_view source, std::string_view target) {
    std::string why;
    const OpenFile from(open_path(source, O_RDONLY));
    struct stat from_st {};
    struct stat to_st {};
    // fstat asks about the opened file, so the answer holds for the very file that is copied even
    // if the path changes meanwhile.
    if (!from.is_open() || ::fstat(from.fd(), &from_st) != 0) {
        why = IoError::from_raw_os_error(errno).debug_text(true);
    } else if (!S_ISREG(from_st.st_mode)) {
        why = IoError::simple(
                  "InvalidInput",
                  "the source path is neither a regular file nor a symlink to a regular file")
                  .debug_text(true);
    } else {
        // Opened without truncation first: a target that is the source itself (the same path,
        // a link or a hard link to it) keeps its content.
        const mode_t mode = from_st.st_mode & 07777;
        // The mode given here is cut by the umask and ignored for an existing target, so fchmod
        // below sets it exactly. For a new file, a read-only mode such as 0444 does not hinder
        // writing through this descriptor.
        const OpenFile to(
            ::open(std::string(target).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode));
        int code = 0;
        if (!to.is_open() || ::fstat(to.fd(), &to_st) != 0) {
            code = errno;
        } else if (to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino) {
            // Device and inode number together identify a file, so equal pairs mean source and
            // target are one; emptying it would lose the data still to be read.
            return {};
        } else if (::ftruncate(to.fd(), 0) != 0) {
            code = errno;
        } else if ((code = copy_stream(from.fd(), to.fd())) == 0 && ::fchmod(to.fd(), mode) != 0) {
            // The mode is set after the copying, as writing to a file can clear its set-user-ID
            // and set-group-ID bits.
            code = errno;
        }
        if (code == 0) return {};
        why = IoError::from_raw_os_error(code).debug_text(true);
    }
    // After a failure in the middle of copying, the target stays with the part written so far.
    return std::unexpected(VIZ_ERR(why + ": " + std::string(source) + ", " + std::string(target)));
}

}  // namespace vizuzaror_base
