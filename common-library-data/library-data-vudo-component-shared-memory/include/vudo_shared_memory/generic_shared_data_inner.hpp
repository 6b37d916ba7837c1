#pragma once
// The core of every channel: a mapping whose header holds the newest published slot, a bit mask
// of the slots being written and, per slot, the time of the last read mark and the number of
// marks. Processes coordinate through sequentially consistent atomics on these words alone: a
// writer claims a slot that is neither being written nor marked (marks older than six seconds no
// longer count), fills it and publishes it; a reader marks the newest slot that is not being
// written, copies it and drops its mark. Nothing waits: an operation that finds no usable slot
// fails at once and the caller drops that record.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vudo_shared_memory/memory_map_data.hpp"
#include "vudo_shared_memory/shared_memory_clock.hpp"
#include "vudo_shared_memory/shared_memory_layout.hpp"

namespace vudo_shared_memory {

// The per-slot mark operations on a lock record in place; `now` is the channel's clock reading.
struct GenericReadLockInfoMethod {
    // Entry `index` of the counters, or "state out of range: " for an index of 64 or more.
    static CrateResult<std::uint8_t*> pointer_count(GenericReadLockInfo* info, std::uint64_t index);
    // Entry `index` of the mark times, or "stamp out of range: ".
    static CrateResult<std::int64_t*> pointer_unix_sec(GenericReadLockInfo* info,
                                                       std::uint64_t index);
    // Clears a stale counter (last mark more than 6 s before now), then whether no mark is held.
    static CrateResult<bool> writable_index(GenericReadLockInfo* info, std::uint64_t index,
                                            std::int64_t now);
    // Takes one mark, raising the mark time to now; whether it is the slot's first. A slot that
    // already holds 255 marks takes no more: "read mark count full: ".
    static CrateResult<bool> acquired_read_index(GenericReadLockInfo* info, std::uint64_t index,
                                                 std::int64_t now);
    // Drops one mark (never below 0); whether none is left.
    static CrateResult<bool> release_read_index(GenericReadLockInfo* info, std::uint64_t index);
};

class GenericSharedDataInner {
  public:
    // The header allowance counted into every mapping size: 640.
    static constexpr std::uint64_t meta_u8_count() { return kHeaderAllowance; }

    // Creates (and initialises the header of) or opens the segment of `info` for `n` slots of
    // `each_size` bytes. The geometry is checked first: 1 to 64 slots, a slot size that is a
    // multiple of 8 and at least 32, and slots that end within the size the system reports.
    static CrateResult<GenericSharedDataInner> from_necessary_info(
        bool is_creator, std::uint64_t paralleled_size, std::uint64_t each_size,
        const SharedMemoryNecessaryInfo& info,
        SharedMemoryClock clock = &SharedMemoryClockMethod::monotonic_seconds);

    // Slot `index` (below paralleled_size, unchecked).
    std::uint8_t* data_ptr_from_index(std::uint64_t index) const {
        return m_data_pointer + index * m_each_size;
    }
    // A free slot for writing, its bit set in the mask; "atomic_pointer_is_writing fetch_update
    // error: " with the mask when every slot is being written or freshly marked.
    CrateResult<std::uint64_t> claim_writing_index() const;
    // Publishes a claimed slot as the newest and clears its bit.
    void finish_writing_index(std::uint64_t index) const;
    // Marks the newest slot that is not being written; the caller ends with release_read_index.
    // `type_name` names the channel's record in the "write data not init: " error.
    CrateResult<std::uint64_t> acquire_newest_read_index(std::string_view type_name) const;
    CrateResult<bool> release_read_index(std::uint64_t index) const;

    const MemoryMapData& memory_map_data() const { return m_memory_map_data; }
    std::uint64_t each_size() const { return m_each_size; }
    std::uint64_t paralleled_size() const { return m_paralleled_size; }
    GenericReadLockInfo* read_lock_info() const { return m_read_lock_info; }
    std::int64_t now() const { return m_clock(); }
    // The debug form of the link path result: Ok([..]) or Err(..).
    std::string path_debug_text(bool pretty) const;
    // Its compact form without white space, as errors show it.
    std::string path_text() const;

  private:
    GenericSharedDataInner(MemoryMapData map, std::uint64_t n, std::uint64_t each_size,
                           SharedMemoryClock clock);
    // The slot's writable test, logging a failed look-up; a failure counts as not writable.
    bool writable_logged(std::uint64_t index, bool first) const;

    MemoryMapData m_memory_map_data;
    std::uint8_t* m_atomic_pointer_newest_index;
    std::uint64_t* m_atomic_pointer_is_writing;
    GenericReadLockInfo* m_read_lock_info;
    std::uint8_t* m_data_pointer;
    std::uint64_t m_each_size;
    std::uint64_t m_paralleled_size;
    SharedMemoryClock m_clock;
};

}  // namespace vudo_shared_memory
