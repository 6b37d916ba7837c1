#pragma once
// One mapped POSIX shared-memory segment. The creating process makes the segment exclusively
// (owner-only), reserves its pages so that a full /dev/shm fails the creation instead of a later
// write, and removes the name when its last handle goes; an opening process only maps it. The
// handle is shared: copies use one mapping, released exactly once. System errors are shown by
// their symbolic names (EEXIST, ENOENT, ...).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace vudo_shared_memory {

// One open mapping of one segment, owned by one object; releasing it removes the name when
// this process created the segment, then closes and unmaps.
class MemoryMapDataUnix {
  public:
    MemoryMapDataUnix() = default;
    MemoryMapDataUnix(MemoryMapDataUnix&& other) noexcept;
    MemoryMapDataUnix& operator=(MemoryMapDataUnix&& other) noexcept;
    ~MemoryMapDataUnix();

    // Creates the segment named by the record's link name (O_CREAT | O_EXCL, 0600), holds a
    // shared lock on it, sizes and reserves it and maps it whole. A failure leaves nothing
    // behind: what was made is closed and removed. The first creation in a process first removes
    // the segments of this system's name form that belong to this user, whose process is gone
    // and whose lock nobody holds.
    static CrateResult<MemoryMapDataUnix> create_with_mapping_necessary_info(
        const SharedMemoryNecessaryInfo& info);
    // Opens the segment named by the record's link path, which must be a name of this system's
    // form, and maps the size the system reports.
    static CrateResult<MemoryMapDataUnix> open_with_mapping_necessary_info(
        const SharedMemoryNecessaryInfo& info);
    // Maps `size` bytes of the open descriptor, shared and writable.
    static CrateResult<std::uint8_t*> mapping_ptr_from_descriptor_size(int descriptor,
                                                                       std::uint64_t size);

    const SharedMemoryNecessaryInfo& info() const { return m_info; }
    std::uint64_t mapped_size() const { return m_mapped_size; }
    std::uint8_t* base() const { return m_base; }
    int descriptor() const { return m_descriptor; }
    bool is_creator() const { return m_is_creator; }

  private:
    // Maps the whole of an open segment, as large as the system reports it; on failure the
    // caller still owns the descriptor.
    static CrateResult<MemoryMapDataUnix> map_whole_descriptor(
        int descriptor, const SharedMemoryNecessaryInfo& info, bool is_creator);
    void release();

    SharedMemoryNecessaryInfo m_info{};
    std::uint64_t m_mapped_size = 0;
    std::uint8_t* m_base = nullptr;
    // -1 when the object holds nothing.
    int m_descriptor = -1;
    bool m_is_creator = false;
};

// A heap mapping behind an atomically exchangeable pointer: the release takes the pointer once.
class BoxMapData {
  public:
    explicit BoxMapData(MemoryMapDataUnix mapping);
    ~BoxMapData();
    BoxMapData(const BoxMapData&) = delete;
    BoxMapData& operator=(const BoxMapData&) = delete;

    // The mapping, or null after the release.
    const MemoryMapDataUnix* get() const { return m_pointer.load(); }

  private:
    std::atomic<MemoryMapDataUnix*> m_pointer;
};

// The shared handle of one mapped segment; the last copy releases it.
class MemoryMapData {
  public:
    static CrateResult<MemoryMapData> create_shared_memory(const SharedMemoryNecessaryInfo& info);
    static CrateResult<MemoryMapData> open_shared_memory(const SharedMemoryNecessaryInfo& info);

    // False only in a handle that was moved from.
    bool holds() const { return m_box != nullptr; }
    bool is_creator() const { return mapping().is_creator(); }
    std::uint8_t* get_data_ptr() const { return mapping().base(); }
    // The size the system reported, which may exceed the record's size.
    std::uint64_t get_map_size() const { return mapping().mapped_size(); }
    CrateResult<std::vector<std::uint8_t>> get_link_name() const {
        return mapping().info().linking_file_path();
    }
    const SharedMemoryNecessaryInfo& info() const { return mapping().info(); }

  private:
    explicit MemoryMapData(std::shared_ptr<BoxMapData> box) : m_box(std::move(box)) {}
    const MemoryMapDataUnix& mapping() const { return *m_box->get(); }

    std::shared_ptr<BoxMapData> m_box;
};

}  // namespace vudo_shared_memory
