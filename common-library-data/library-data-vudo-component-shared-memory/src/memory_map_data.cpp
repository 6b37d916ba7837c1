/*
 * Creates, opens and releases POSIX shared memory segments and maps them for reading and writing.
 * A creator removes leftovers of ended processes, makes the name, locks it, sizes it, reserves its
 * pages and maps it; an opener checks the name's form and maps what is there. The resulting object
 * owns the descriptor and the mapping, and a creator's object owns the name too. It is held in a
 * box behind a shared pointer, so the release runs when the last holder lets go.
 */
#include "vudo_shared_memory/memory_map_data.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"

namespace vudo_shared_memory {

namespace {

// These texts only appear in error messages and must be kept in step with the flags and modes
// passed to shm_open.
constexpr std::string_view kCreateFlags = "O_RDWR | O_CREAT | O_EXCL";
constexpr std::string_view kCreateMode = "0o600";
constexpr std::string_view kOpenFlags = "O_RDWR";
constexpr std::string_view kOpenMode = "0o400";
constexpr std::string_view kSegmentDirectory = "/dev/shm";

// The symbolic name of an error number: EEXIST, ENOENT, ...
std::string error_name(int code) {
    // The look-up gives null for a number it doesn't know, which is then shown as "E" and the
    // number.
    const char* name = strerrorname_np(code);
    return name ? std::string(name) : "E" + std::to_string(code);
}

std::string bytes_text(const std::uint8_t* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The system name: the bytes and a zero byte; nothing when the bytes hold a zero byte.
std::optional<std::string> system_name(const std::uint8_t* bytes, std::size_t size) {
    std::string name = bytes_text(bytes, size);
    // A zero byte inside would end the C string early and make the system calls act on a shorter
    // name.
    if (name.find('\0') != std::string::npos) return std::nullopt;
    return name;
}

// Whether a live creator still holds the segment. A creator holds a shared lock on its
// descriptor from the moment it made the name, and the system drops it when the creator ends.
// The lock, not the process identifier, tells: a process of another process-identifier
// namespace that shares /dev/shm is out of sight of `kill`, and the identifier of a creator that
// ended may already be another live process's.
bool held_by_its_creator(const std::string& name) {
    const int descriptor = shm_open(name.c_str(), O_RDONLY, 0);
    // A segment that can't be opened counts as held, so the sweep leaves it alone.
    if (descriptor < 0) return true;
    // The exclusive lock can't be had while a creator holds its shared one. LOCK_NB makes the call
    // fail at once instead of waiting, and any other failure also counts as held.
    const bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    close(descriptor);
    return held;
}

// Removes the segments of this system's name form that belong to this user and whose creating
// process is gone: a writer that was killed leaves its names behind. A segment not yet sized
// may be one that its creator is still setting up.
struct StaleSegmentSweep {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_shared_memory::common::memory_map_data::StaleSegmentSweep";
    std::size_t m_removed = 0;

    static StaleSegmentSweep sweep() {
        StaleSegmentSweep out;
        DIR* directory = opendir(std::string(kSegmentDirectory).c_str());
        if (!directory) return out;
        const pid_t self = getpid();
        while (const dirent* entry = readdir(directory)) {
            const std::string name = std::string("/") + entry->d_name;
            const auto process = MemoryLinkName::process_of_link_name(name);
            // Names of another form are not ours to remove, and this process's own segments are
            // skipped without a lock test.
            if (!process || static_cast<pid_t>(*process) == self) continue;
            struct stat status {};
            const std::string path = std::string(kSegmentDirectory) + name;
            // lstat doesn't follow symbolic links, so a link fails the regular-file test instead
            // of standing for its target.
            if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
                status.st_uid != geteuid() || status.st_size == 0)
                continue;
            if (held_by_its_creator(name)) continue;
            if (shm_unlink(name.c_str()) == 0) {
                ++out.m_removed;
                VIZ_LOG_INFO("[shm_open]removed segment of a gone process: {}", name);
            }
        }
        closedir(directory);
        return out;
    }
};

// Closes and removes what a failed creation made.
void undo_creation(int descriptor, const std::string& name) {
    close(descriptor);
    shm_unlink(name.c_str());
}

}  // namespace

MemoryMapDataUnix::MemoryMapDataUnix(MemoryMapDataUnix&& other) noexcept
    : m_info(other.m_info),
      m_mapped_size(other.m_mapped_size),
      m_base(other.m_base),
      m_descriptor(other.m_descriptor),
      m_is_creator(other.m_is_creator) {
    // A descriptor of -1 marks an object that owns nothing, so the destructor of the moved-from
    // object releases nothing.
    other.m_descriptor = -1;
    other.m_base = nullptr;
}

MemoryMapDataUnix& MemoryMapDataUnix::operator=(MemoryMapDataUnix&& other) noexcept {
    if (this != &other) {
        // What this object held is released before it is overwritten, or its descriptor and
        // mapping would leak. The self-assignment test keeps this from destroying the very mapping
        // being assigned.
        release();
        m_info = other.m_info;
        m_mapped_size = other.m_mapped_size;
        m_base = other.m_base;
        m_descriptor = other.m_descriptor;
        m_is_creator = other.m_is_creator;
        other.m_descriptor = -1;
        other.m_base = nullptr;
    }
    return *this;
}

MemoryMapDataUnix::~MemoryMapDataUnix() { release(); }

// Runs from the destructor and from move assignment, so failures are logged and the remaining
// steps still run. The creator's name goes before its descriptor closes: closing drops the lock,
// and another process's sweep could then take the segment for a leftover. Removing the name
// doesn't disturb processes that have already mapped it.
void MemoryMapDataUnix::release() {
    if (m_descriptor == -1) return;
    const auto path = m_info.linking_file_path();
    if (m_is_creator) {
        const auto name = path ? system_name(path->data(), path->size()) : std::nullopt;
        if (!name || shm_unlink(name->c_str()) != 0) {
            // Without a usable name no system call ran, so errno says nothing and EINVAL stands
            // in.
            const int code = name ? errno : EINVAL;
            VIZ_LOG_ERROR("{}", VIZ_ERR("MemoryMapData drop error: " + error_name(code) + ", " +
                                        (path ? vizuzaror_base::debug_text(*path, false)
                                              : path.error().compact()))
                                    .compact());
        }
    }
    if (close(m_descriptor) != 0) {
        VIZ_LOG_ERROR("{}", VIZ_ERR("MemoryMapData close error: " + error_name(errno) + ", " +
                                    std::to_string(m_descriptor))
                                .compact());
    }
    if (munmap(m_base, m_mapped_size) != 0) {
        VIZ_LOG_ERROR("{}", VIZ_ERR("sys map error: " + error_name(errno)).compact());
    }
    m_descriptor = -1;
    m_base = nullptr;
}

// MAP_SHARED makes writes visible to the other processes that map the segment. A size of 0 is
// refused by mmap and comes back as an error.
CrateResult<std::uint8_t*> MemoryMapDataUnix::mapping_ptr_from_descriptor_size(int descriptor,
                                                                               std::uint64_t size) {
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (base == MAP_FAILED)
        return std::unexpected(VIZ_ERR("mmap error: " + error_name(errno) +
                                       ", file_descriptor: " + std::to_string(descriptor)));
    return static_cast<std::uint8_t*>(base);
}

// Maps the size that the system reports, not the one in `info`; an opener's mismatch is only
// traced, so callers must check their layout against the mapped size. On failure the descriptor
// stays open and the caller must close it.
CrateResult<MemoryMapDataUnix> MemoryMapDataUnix::map_whole_descriptor(
    int descriptor, const SharedMemoryNecessaryInfo& info, bool is_creator) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return std::unexpected(VIZ_ERR("fstat error: " + error_name(errno) +
                                       ", mapping file descriptor: " + std::to_string(descriptor)));
    const auto actual = static_cast<std::uint64_t>(status.st_size);
    if (!is_creator && actual != info.m_mapping_size)
        VIZ_LOG_TRACE("file size different: {} != {}", actual, info.m_mapping_size);
    auto base = mapping_ptr_from_descriptor_size(descriptor, actual);
    if (!base) return std::unexpected(std::move(base).error());
    if (is_creator)
        VIZ_LOG_INFO("[shm_open]\u2705 create success, fd: {}, size: {}, ptr: {:#x}", descriptor,
                     actual, reinterpret_cast<std::uintptr_t>(*base));
    else
        VIZ_LOG_INFO("[shm_open]\u2705 open success, fd: {}, actual_size: {}, ptr: {:#x}",
                     descriptor, actual, reinterpret_cast<std::uintptr_t>(*base));
    // From here on `out` owns the descriptor and the mapping, and no later step can fail.
    MemoryMapDataUnix out;
    out.m_info = info;
    out.m_info.m_reserved = 0;
    out.m_mapped_size = actual;
    out.m_base = *base;
    out.m_descriptor = descriptor;
    out.m_is_creator = is_creator;
    return out;
}

// The lock is taken before the segment gets its size. Another process's sweep skips segments of
// size 0, so it never meets a sized one whose live creator has yet to lock it. Each failure after
// shm_open closes the descriptor and removes the name.
CrateResult<MemoryMapDataUnix> MemoryMapDataUnix::create_with_mapping_necessary_info(
    const SharedMemoryNecessaryInfo& info) {
    const std::string shown = bytes_text(info.m_mapping_link_name.data(), kLinkNameSize);
    VIZ_LOG_INFO("[shm_open]create shared memory, name: {}, size: {}", shown, info.m_mapping_size);
    const auto create_error = [&](int code) {
        return std::unexpected(VIZ_ERR("shared memory create error: " + error_name(code) + ", " +
                                       std::string(kCreateFlags) + ", " + std::string(kCreateMode) +
                                       ", link name: " + shown));
    };
    const auto name = system_name(info.m_mapping_link_name.data(), kLinkNameSize);
    if (!name) return create_error(EINVAL);
    (void)vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<StaleSegmentSweep>(
        &StaleSegmentSweep::sweep);

    // O_EXCL makes an existing name fail with EEXIST, so a creator never takes over and resets
    // another's segment.
    const int descriptor = shm_open(name->c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (descriptor < 0) return create_error(errno);
    // Held until the descriptor closes: tells another process's sweep that this segment lives.
    if (flock(descriptor, LOCK_SH) != 0) {
        // errno is saved first, because the close and unlink in undo_creation may overwrite it.
        const int code = errno;
        undo_creation(descriptor, *name);
        return std::unexpected(VIZ_ERR("shared memory lock: " + error_name(code) + ", " + shown));
    }
    const auto size_text = std::to_string(info.m_mapping_size);
    // A size above the range of off_t would turn negative in the cast. ftruncate is then not
    // called and leaves no errno, so EFBIG is reported instead.
    const bool too_large =
        info.m_mapping_size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (too_large || ftruncate(descriptor, static_cast<off_t>(info.m_mapping_size)) != 0) {
        const int code = too_large ? EFBIG : errno;
        undo_creation(descriptor, *name);
        return std::unexpected(
            VIZ_ERR("shared memory ftruncate: " + error_name(code) + ", " + size_text));
    }
    // Reserve the pages now: a full /dev/shm fails here rather than with SIGBUS on a write.
    if (info.m_mapping_size > 0) {
        // posix_fallocate returns its error number and doesn't set errno. It rejects a length of
        // 0, hence the test above.
        const int code = posix_fallocate(descriptor, 0, static_cast<off_t>(info.m_mapping_size));
        if (code != 0) {
            undo_creation(descriptor, *name);
            return std::unexpected(
                VIZ_ERR("shared memory fallocate: " + error_name(code) + ", " + size_text));
        }
    }
    auto mapped = map_whole_descriptor(descriptor, info, true);
    if (!mapped) undo_creation(descriptor, *name);
    return mapped;
}

// Takes no lock on the segment, so an opener doesn't keep it alive in the eyes of a sweep; only
// the creator's lock does.
CrateResult<MemoryMapDataUnix> MemoryMapDataUnix::open_with_mapping_necessary_info(
    const SharedMemoryNecessaryInfo& info) {
    auto path = info.linking_file_path();
    if (!path) return std::unexpected(std::move(path).error());
    const std::string shown = bytes_text(path->data(), path->size());
    VIZ_LOG_INFO("[shm_open]open shared memory, name: {}, expected_size: {}", shown,
                 info.m_mapping_size);
    const auto open_error = [&](int code) {
        return std::unexpected(VIZ_ERR("shared memory open error: " + error_name(code) + ", " +
                                       std::string(kOpenFlags) + ", " + std::string(kOpenMode) +
                                       ", link path: " + shown));
    };
    const auto name = system_name(path->data(), path->size());
    if (!name) return open_error(EINVAL);
    // Only names that this system makes are opened: the record may come from another process.
    if (!MemoryLinkName::process_of_link_name(*name))
        return std::unexpected(
            VIZ_ERR("link name form error: " + vizuzaror_base::debug_quoted(*name)));

    // Without O_CREAT the mode has no effect; the access rights are those the creator set.
    const int descriptor = shm_open(name->c_str(), O_RDWR, 0400);
    if (descriptor < 0) return open_error(errno);
    auto mapped = map_whole_descriptor(descriptor, info, false);
    // An opener only closes its descriptor on failure, as the name belongs to the creator.
    if (!mapped) close(descriptor);
    return mapped;
}

BoxMapData::BoxMapData(MemoryMapDataUnix mapping)
    : m_pointer(new MemoryMapDataUnix(std::move(mapping))) {}

// Deleting the mapping object runs its release; the exchange leaves null behind, and deleting null
// does nothing.
BoxMapData::~BoxMapData() { delete m_pointer.exchange(nullptr); }

// The mapping moves into the box, and the moved-from local object then releases nothing when it
// goes out of scope.
CrateResult<MemoryMapData> MemoryMapData::create_shared_memory(
    const SharedMemoryNecessaryInfo& info) {
    auto mapping = MemoryMapDataUnix::create_with_mapping_necessary_info(info);
    if (!mapping) return std::unexpected(std::move(mapping).error());
    return MemoryMapData(std::make_shared<BoxMapData>(*std::move(mapping)));
}

CrateResult<MemoryMapData> MemoryMapData::open_shared_memory(
    const SharedMemoryNecessaryInfo& info) {
    auto mapping = MemoryMapDataUnix::open_with_mapping_necessary_info(info);
    if (!mapping) return std::unexpected(std::move(mapping).error());
    return MemoryMapData(std::make_shared<BoxMapData>(*std::move(mapping)));
}

}  // namespace vudo_shared_memory
