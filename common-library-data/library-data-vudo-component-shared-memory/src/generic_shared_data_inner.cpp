/*
 * Shares a ring of frame slots between writers and readers through a header in mapped memory. A
 * writer claims a slot by setting its bit in a mask, fills it, then finishes it, which publishes
 * its index and clears the bit. A reader starts from the newest index, adds a mark to the slot's
 * counter and later releases it. Each side announces itself first and then checks for the other,
 * so a slot is not handed to both. Time stamps beside the counters let marks left behind by a
 * reader expire.
 */
#include "vudo_shared_memory/generic_shared_data_inner.hpp"

#include <atomic>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_shared_memory {

namespace {

using vizuzaror_base::BaseString0Method;

// With one total order over these operations, whichever comes second of a writer's bit and a
// reader's mark sees the first.
constexpr auto kOrder = std::memory_order_seq_cst;

// The words lie in memory that other processes change as well, so each access to them goes through
// an atomic reference.
template <class T>
std::atomic_ref<T> word(T* address) {
    return std::atomic_ref<T>(*address);
}

// The index error of a lock-record look-up, followed by the empty-option entry of the reference.
CrateError out_of_range(std::string_view what, std::uint64_t index, std::string_view option_name,
                        std::source_location caller = std::source_location::current()) {
    return VIZ_ERR(std::string(what) + std::to_string(index) + " of " + std::to_string(kSlotLimit))
        .err_back(vizuzaror_base::option_empty_error(option_name, caller));
}

CrateError claim_error(std::uint64_t mask) {
    return VIZ_ERR("atomic_pointer_is_writing fetch_update error: " + std::to_string(mask));
}

}  // namespace

// The bound is the size of the header's arrays, kSlotLimit, not the number of slots in use.
CrateResult<std::uint8_t*> GenericReadLockInfoMethod::pointer_count(GenericReadLockInfo* info,
                                                                    std::uint64_t index) {
    if (index >= kSlotLimit)
        return std::unexpected(
            out_of_range("state out of range: ", index, "Option<&core::sync::atomic::AtomicU8>"));
    return &info->count[index];
}

CrateResult<std::int64_t*> GenericReadLockInfoMethod::pointer_unix_sec(GenericReadLockInfo* info,
                                                                       std::uint64_t index) {
    if (index >= kSlotLimit)
        return std::unexpected(
            out_of_range("stamp out of range: ", index, "Option<&core::sync::atomic::AtomicI64>"));
    return &info->unix_sec[index];
}

// This is more than a test: when the stamp is older than kStaleSeconds, it sets the counter to 0
// first. A slot is writable when its counter is then 0.
CrateResult<bool> GenericReadLockInfoMethod::writable_index(GenericReadLockInfo* info,
                                                            std::uint64_t index, std::int64_t now) {
    auto count = pointer_count(info, index);
    if (!count) return std::unexpected(std::move(count).error());
    auto stamp = pointer_unix_sec(info, index);
    if (!stamp) return std::unexpected(std::move(stamp).error());
    auto counter = word(*count);
    // A mark exactly kStaleSeconds old still holds its slot.
    if (word(*stamp).load(kOrder) + kStaleSeconds < now) {
        std::uint8_t seen = counter.load(kOrder);
        // A failed exchange reloads `seen`, so the loop ends with the counter at 0 whatever it
        // held.
        while (!counter.compare_exchange_weak(seen, 0, kOrder)) {
        }
    }
    return counter.load(kOrder) == 0;
}

// Adds one read mark and returns whether it is the slot's first. A counter of 0 becomes 1 and
// gives true; 1 becomes 2 and gives false.
CrateResult<bool> GenericReadLockInfoMethod::acquired_read_index(GenericReadLockInfo* info,
                                                                 std::uint64_t index,
                                                                 std::int64_t now) {
    auto count = pointer_count(info, index);
    if (!count) return std::unexpected(std::move(count).error());
    auto stamp = pointer_unix_sec(info, index);
    if (!stamp) return std::unexpected(std::move(stamp).error());
    auto counter = word(*count);
    auto time = word(*stamp);
    std::uint8_t seen = counter.load(kOrder);
    for (;;) {
        // The counter would wrap to 0 and free a slot that 255 readers still hold.
        if (seen == 0xFF)
            return std::unexpected(VIZ_ERR("read mark count full: " + std::to_string(seen) +
                                           ", index: " + std::to_string(index)));
        // The stamp is raised before the counter, since a writer that saw the new mark beside an
        // old stamp would clear it as stale. It only moves forward: with 100 stored, a `now` of
        // 105 is written and a `now` of 98 is not.
        std::int64_t last = time.load(kOrder);
        while (last < now && !time.compare_exchange_weak(last, now, kOrder)) {
        }
        // On failure `seen` holds the current count, and the next round tests it again for the
        // full counter.
        if (counter.compare_exchange_strong(seen, static_cast<std::uint8_t>(seen + 1), kOrder))
            return seen == 0;
    }
}

// Takes one mark away and returns whether none is left: 2 becomes 1 and gives false, 1 becomes 0
// and gives true. A counter already at 0, as after a writer cleared stale marks, stays at 0 rather
// than wrapping to 255.
CrateResult<bool> GenericReadLockInfoMethod::release_read_index(GenericReadLockInfo* info,
                                                                std::uint64_t index) {
    auto count = pointer_count(info, index);
    if (!count) return std::unexpected(std::move(count).error());
    auto counter = word(*count);
    std::uint8_t seen = counter.load(kOrder);
    while (!counter.compare_exchange_weak(seen, seen == 0 ? 0 : static_cast<std::uint8_t>(seen - 1),
                                          kOrder)) {
    }
    return seen < 2;
}

// The pointers are taken from m_memory_map_data, as `map` has been moved from by then. That member
// must therefore stay declared before them.
GenericSharedDataInner::GenericSharedDataInner(MemoryMapData map, std::uint64_t n,
                                               std::uint64_t each_size, SharedMemoryClock clock)
    : m_memory_map_data(std::move(map)),
      m_atomic_pointer_newest_index(m_memory_map_data.get_data_ptr() +
                                    offsetof(SharedSlotHeader, newest_index)),
      m_atomic_pointer_is_writing(
          reinterpret_cast<std::uint64_t*>(m_memory_map_data.get_data_ptr() +
                                           offsetof(SharedSlotHeader, atomic_pointer_is_writing))),
      m_read_lock_info(reinterpret_cast<GenericReadLockInfo*>(
          m_memory_map_data.get_data_ptr() + offsetof(SharedSlotHeader, read_lock_info))),
      m_data_pointer(m_memory_map_data.get_data_ptr() + kDataOffset),
      m_each_size(each_size),
      m_paralleled_size(n),
      m_clock(clock) {}

// The geometry is checked before anything is mapped, so a bad slot count or size leaves no segment
// behind. The slot count must be from 1 to kSlotLimit.
CrateResult<GenericSharedDataInner> GenericSharedDataInner::from_necessary_info(
    bool is_creator, std::uint64_t paralleled_size, std::uint64_t each_size,
    const SharedMemoryNecessaryInfo& info, SharedMemoryClock clock) {
    if (paralleled_size > kSlotLimit)
        return std::unexpected(VIZ_ERR("max paralleled size: " + std::to_string(kSlotLimit) +
                                       ", current: " + std::to_string(paralleled_size)));
    if (paralleled_size == 0) return std::unexpected(VIZ_ERR("min paralleled size: 1, current: 0"));
    if (each_size % 8 != 0 || each_size < kVideoMetaSize)
        return std::unexpected(VIZ_ERR("each size error: " + std::to_string(each_size) +
                                       ", expected a multiple of 8 and at least 32"));
    std::uint64_t slots = 0;
    std::uint64_t need = 0;
    // Without the overflow checks, a huge geometry could wrap to a small `need` and pass the size
    // test below.
    if (__builtin_mul_overflow(paralleled_size, each_size, &slots) ||
        __builtin_add_overflow(slots, kDataOffset, &need))
        return std::unexpected(VIZ_ERR("mapping size overflow: " + std::to_string(paralleled_size) +
                                       " x " + std::to_string(each_size)));

    auto map = is_creator ? MemoryMapData::create_shared_memory(info)
                          : MemoryMapData::open_shared_memory(info);
    if (!map) return std::unexpected(std::move(map).error());
    // The slots must end inside what the system mapped, whoever sent the geometry.
    if (need > map->get_map_size())
        return std::unexpected(VIZ_ERR("mapping size error: slots end at " + std::to_string(need) +
                                       ", mapped size: " + std::to_string(map->get_map_size())));

    GenericSharedDataInner inner(*std::move(map), paralleled_size, each_size, clock);
    // Only the creator resets the header; an opener joins a ring that may already hold frames,
    // claims and marks.
    if (is_creator) {
        word(inner.m_atomic_pointer_newest_index).exchange(kNoFrameMarker, kOrder);
        word(inner.m_atomic_pointer_is_writing).exchange(0, kOrder);
        const std::int64_t now = clock();
        for (std::uint64_t i = 0; i < kSlotLimit; ++i) {
            word(&inner.m_read_lock_info->unix_sec[i]).store(now, kOrder);
            word(&inner.m_read_lock_info->count[i]).store(0, kOrder);
        }
    }
    return inner;
}

// An error is logged and counts as not writable, so the search for a slot moves on. `first` only
// chooses the log prefix.
bool GenericSharedDataInner::writable_logged(std::uint64_t index, bool first) const {
    auto writable = GenericReadLockInfoMethod::writable_index(m_read_lock_info, index, m_clock());
    if (writable) return *writable;
    VIZ_LOG_ERROR("{}{}", first ? "writable_index error: " : "", writable.error().detailed());
    return false;
}

// Searches from the slot after the newest, so the newest frame is overwritten last. With 4 slots
// and newest 2, the order is 3, 0, 1, 2 and then 3 once more. The returned slot stays claimed
// until finish_writing_index is called with it.
CrateResult<std::uint64_t> GenericSharedDataInner::claim_writing_index() const {
    auto mask = word(m_atomic_pointer_is_writing);
    const std::uint64_t newest = word(m_atomic_pointer_newest_index).load(kOrder);
    const std::uint64_t start = (newest + 1) % m_paralleled_size;
    std::uint64_t seen = mask.load(kOrder);
    for (;;) {
        bool raced = false;
        for (std::uint64_t k = 0; k <= m_paralleled_size; ++k) {
            const std::uint64_t j = (start + k) % m_paralleled_size;
            const std::uint64_t bit = std::uint64_t{1} << j;
            // The test runs first, so a stale counter is cleared even on a slot being written.
            if (!writable_logged(j, k == 0) || (seen & bit) != 0) continue;
            // A failed exchange puts the current mask into `seen`, and the search starts again
            // from `start` with it.
            if (!mask.compare_exchange_strong(seen, seen | bit, kOrder)) {
                raced = true;
                break;
            }
            // A reader may have marked the slot between the test and the swap; it keeps it.
            if (writable_logged(j, false)) return j;
            // The claim is given back. fetch_and returns the mask from before the change, so the
            // bit is also removed from `seen`.
            seen = mask.fetch_and(~bit, kOrder) & ~bit;
        }
        // A whole pass without a race found no free slot, so the claim fails instead of waiting.
        if (!raced) return std::unexpected(claim_error(seen));
    }
}

// The index is published before the bit is cleared. In the reverse order, another writer could
// claim the finished slot before readers learn that it is the newest. `index` must be one that
// claim_writing_index returned.
void GenericSharedDataInner::finish_writing_index(std::uint64_t index) const {
    word(m_atomic_pointer_newest_index).exchange(static_cast<std::uint8_t>(index), kOrder);
    word(m_atomic_pointer_is_writing).fetch_and(~(std::uint64_t{1} << index), kOrder);
}

// Marks the newest slot that is not being written and returns its index. The caller must hand it
// to release_read_index when done, or the mark blocks writers until it goes stale.
CrateResult<std::uint64_t> GenericSharedDataInner::acquire_newest_read_index(
    std::string_view type_name) const {
    const std::uint64_t newest = word(m_atomic_pointer_newest_index).load(kOrder);
    if (newest == kNoFrameMarker)
        return std::unexpected(VIZ_ERR("write data not init: " + std::to_string(kNoFrameMarker) +
                                       ", " + path_text() +
                                       ", type: " + BaseString0Method::s_p_0_last_type(type_name)));
    auto mask = word(m_atomic_pointer_is_writing);
    std::uint64_t seen = mask.load(kOrder);
    for (;;) {
        std::uint64_t index = newest % m_paralleled_size;
        std::uint64_t tried = 0;
        // Steps back through the ring past slots being written: with 4 slots, newest 0 and bit 0
        // set, slot 3 is next.
        while (((seen >> index) & 1) != 0 && tried < m_paralleled_size) {
            index = (index + m_paralleled_size - 1) % m_paralleled_size;
            ++tried;
        }
        if (tried == m_paralleled_size) return std::unexpected(claim_error(seen));
        auto marked =
            GenericReadLockInfoMethod::acquired_read_index(m_read_lock_info, index, m_clock());
        if (!marked) return std::unexpected(std::move(marked).error());
        // Swapping the mask for itself checks that no claim changed while the mark was set. A
        // writer that claims the slot later finds the mark in its second test. A change to any
        // bit, even another slot's, drops the mark and repeats the choice.
        std::uint64_t expected = seen;
        if (mask.compare_exchange_strong(expected, seen, kOrder)) return index;
        (void)GenericReadLockInfoMethod::release_read_index(m_read_lock_info, index);
        seen = expected;
    }
}

CrateResult<bool> GenericSharedDataInner::release_read_index(std::uint64_t index) const {
    return GenericReadLockInfoMethod::release_read_index(m_read_lock_info, index);
}

// A failed name look-up still yields a text, with the error in place of the name, so messages can
// use it in either case.
std::string GenericSharedDataInner::path_debug_text(bool pretty) const {
    const auto path = m_memory_map_data.get_link_name();
    vizuzaror_base::DebugTuple tuple(path ? "Ok" : "Err", pretty);
    if (path) return tuple.field(*path).finish();
    return tuple.field(path.error()).finish();
}

std::string GenericSharedDataInner::path_text() const {
    return BaseString0Method::s_p_0_drop_white(path_debug_text(false));
}

}  // namespace vudo_shared_memory
