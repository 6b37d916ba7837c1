/*
 * Keeps the latest captured audio addressed by sample time, so that one writer and a reader on
 * another thread can share it without a lock. store moves the window of valid times, copies the
 * samples and then publishes the new end; fetch clips its request to the window, copies, and
 * checks the window again for frames overwritten meanwhile. The window's bounds live in a queue of
 * entries with update counters, through which a reader notices a torn read. A sample time maps to
 * a byte position by masking, which requires a power-of-two capacity. One thread at most may
 * store.
 */
#include "audio_relay/ca_ring_buffer.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace audio_relay {

namespace {

using Channels = std::vector<std::vector<std::uint8_t>>;

// The ring's bytes, one atomic access each: a fetch may copy bytes that a store is writing, and
// what such a copy got is then judged by the bounds read after it. A fetch that saw a byte
// stored after the window slid past it therefore sees the slid window (release, acquire).
void copyIntoRing(std::uint8_t* ring, const std::uint8_t* from, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        std::atomic_ref(ring[i]).store(from[i], std::memory_order_release);
    }
}

void copyOutOfRing(std::uint8_t* to, std::uint8_t* ring, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        to[i] = std::atomic_ref(ring[i]).load(std::memory_order_acquire);
    }
}

// Byte counts and offsets are signed: a negative count copies nothing.
void storeABL(Channels& channels, std::int64_t destOffset, const AudioBufferList* list,
              std::int64_t srcOffset, std::int64_t byteCount) {
    if (byteCount <= 0) {
        return;
    }
    for (UInt32 i = 0; i < list->mNumberBuffers && i < channels.size(); ++i) {
        const AudioBuffer& src = list->mBuffers[i];
        // A source buffer that ends before the offset has nothing to give; the next line limits
        // the copy to what is left in it.
        if (src.mDataByteSize < srcOffset) {
            continue;
        }
        const std::int64_t n = std::min<std::int64_t>(byteCount, src.mDataByteSize - srcOffset);
        copyIntoRing(channels[i].data() + destOffset,
                     static_cast<const std::uint8_t*>(src.mData) + srcOffset, n);
    }
}

// The reverse of storeABL, with the offset and the limit applied to the destination's size.
void fetchABL(AudioBufferList* list, std::int64_t destOffset, Channels& channels,
              std::int64_t srcOffset, std::int64_t byteCount) {
    if (byteCount <= 0) {
        return;
    }
    for (UInt32 i = 0; i < list->mNumberBuffers && i < channels.size(); ++i) {
        AudioBuffer& dest = list->mBuffers[i];
        if (dest.mDataByteSize < destOffset) {
            continue;
        }
        const std::int64_t n = std::min<std::int64_t>(byteCount, dest.mDataByteSize - destOffset);
        copyOutOfRing(static_cast<std::uint8_t*>(dest.mData) + destOffset,
                      channels[i].data() + srcOffset, n);
    }
}

// Covers every buffer of the list, also those beyond the ring's channel count.
void zeroABL(AudioBufferList* list, std::int64_t destOffset, std::int64_t byteCount) {
    if (byteCount <= 0) {
        return;
    }
    for (UInt32 i = 0; i < list->mNumberBuffers; ++i) {
        AudioBuffer& dest = list->mBuffers[i];
        if (dest.mDataByteSize < destOffset) {
            continue;
        }
        const std::int64_t n = std::min<std::int64_t>(byteCount, dest.mDataByteSize - destOffset);
        std::memset(static_cast<std::uint8_t*>(dest.mData) + destOffset, 0, n);
    }
}

// Uses the same atomic release stores as copyIntoRing, because a fetch may be reading these bytes
// too.
void zeroRange(Channels& channels, std::int64_t offset, std::int64_t byteCount) {
    for (auto& channel : channels) {
        for (std::int64_t i = 0; i < byteCount; ++i) {
            std::atomic_ref(channel[offset + i]).store(0, std::memory_order_release);
        }
    }
}

}  // namespace

std::uint32_t countLeadingZeroes(std::uint32_t x) { return std::countl_zero(x); }

// Rounds up and keeps exact powers: 10240 gives 16384 and 1024 gives 1024, as subtracting 1 first
// stops it from doubling. Both 0 and values above 2^31 give 0.
std::uint32_t nextPowerOfTwo(std::uint32_t x) {
    const std::uint32_t shift = 32 - countLeadingZeroes(x - 1);
    return shift >= 32 ? 0 : 1u << shift;
}

// Replaces the storage and empties the window, so it must not run while a store or fetch is under
// way.
void CARingBuffer::allocate(int channels, std::uint32_t bytesPerFrame,
                            std::uint32_t capacityFrames) {
    bytesPerFrame_ = bytesPerFrame;
    capacityFrames_ = nextPowerOfTwo(capacityFrames);
    capacityFramesMask_ = capacityFrames_ - 1;
    capacityBytes_ = bytesPerFrame_ * capacityFrames_;
    buffers_.assign(static_cast<std::size_t>(channels),
                    std::vector<std::uint8_t>(capacityBytes_, 0));
    for (TimeBoundsEntry& entry : timeBoundsQueue_) {
        entry.startTime.store(0);
        entry.endTime.store(0);
        entry.updateCounter.store(0);
    }
    timeBoundsQueuePtr_.set(0);
}

// Relaxed reads are enough here: store calls it on the writing thread, which alone changes the
// bounds. Readers go through getTimeBounds.
CARingBuffer::TimeBounds CARingBuffer::currentBounds() const {
    const TimeBoundsEntry& entry =
        timeBoundsQueue_[static_cast<std::uint32_t>(timeBoundsQueuePtr_.get()) &
                         (kTimeBoundsQueueSize - 1)];
    return {entry.startTime.load(std::memory_order_relaxed),
            entry.endTime.load(std::memory_order_relaxed)};
}

// With 16384 frames of 4 bytes, sample time 20000 falls on frame 3616, byte 14464. The mask also
// keeps a negative time inside the ring.
std::int64_t CARingBuffer::frameOffset(std::int64_t sampleTime) const {
    return (sampleTime & capacityFramesMask_) * static_cast<std::int64_t>(bytesPerFrame_);
}

// Fills the next entry and moves the pointer to it last, so readers keep using the previous,
// untouched entry until the new one is complete.
void CARingBuffer::setTimeBounds(std::int64_t startTime, std::int64_t endTime) {
    const std::int32_t current = timeBoundsQueuePtr_.get();
    const std::int32_t next = current + 1;
    TimeBoundsEntry& entry =
        timeBoundsQueue_[static_cast<std::uint32_t>(next) & (kTimeBoundsQueueSize - 1)];
    // A reader still on the counter this entry carried 32 updates ago sees it change before the
    // bounds do (a reader that sees a new bound sees the mark); next - 1 is a counter that never
    // names this entry.
    entry.updateCounter.store(static_cast<std::uint32_t>(next - 1), std::memory_order_relaxed);
    entry.startTime.store(startTime, std::memory_order_release);
    entry.endTime.store(endTime, std::memory_order_release);
    entry.updateCounter.store(static_cast<std::uint32_t>(next), std::memory_order_release);
    timeBoundsQueuePtr_.compareAndSwap(current, next);
}

CARingBufferError CARingBuffer::store(const AudioBufferList* list, std::uint32_t framesToWrite,
                                      std::int64_t startWrite) {
    if (framesToWrite == 0) {
        return CARingBufferError::noError;
    }
    if (framesToWrite > capacityFrames_) {
        return CARingBufferError::tooMuch;
    }
    const std::int64_t endWrite = startWrite + framesToWrite;
    {
        const TimeBounds bounds = currentBounds();
        // Time went backwards: the old contents are given up and the window restarts empty at
        // startWrite.
        if (startWrite < bounds.endTime) {
            setTimeBounds(startWrite, startWrite);
        } else if (endWrite - bounds.startTime > capacityFrames_) {
            // The start slides before any byte is overwritten, which lets a concurrent fetch
            // detect the loss. With 16384 frames held from 0, writing 16384 to 16896 moves the
            // start to 512. After a jump past everything held, the max leaves an empty window at
            // newStart.
            const std::int64_t newStart = endWrite - capacityFrames_;
            setTimeBounds(newStart, std::max(newStart, bounds.endTime));
        }
    }
    // Read again, since the bounds may just have been moved.
    const std::int64_t curEnd = currentBounds().endTime;
    // The input skipped some frames: the gap is filled with zeros so that old samples are not
    // played there. It is shorter than the ring, so `from` not below `to` means that it wraps
    // round the end.
    if (startWrite > curEnd) {
        const std::int64_t from = frameOffset(curEnd);
        const std::int64_t to = frameOffset(startWrite);
        if (from < to) {
            zeroRange(buffers_, from, to - from);
        } else {
            zeroRange(buffers_, from, capacityBytes_ - from);
            zeroRange(buffers_, 0, to);
        }
    }
    const std::int64_t offset0 = frameOffset(startWrite);
    const std::int64_t offset1 = frameOffset(endWrite);
    if (offset0 < offset1) {
        storeABL(buffers_, offset0, list, 0, offset1 - offset0);
    } else {
        // The slice wraps: with 65536 bytes, 512 frames of 4 bytes at time 16000 start at 64000,
        // so 1536 bytes go to the end and 512 to the beginning. Equal offsets mean a slice as long
        // as the ring, which the same two copies cover.
        storeABL(buffers_, offset0, list, 0, capacityBytes_ - offset0);
        storeABL(buffers_, 0, list, capacityBytes_ - offset0, offset1);
    }
    // The end is published after the copy, so a reader is not offered frames that are still being
    // written.
    setTimeBounds(currentBounds().startTime, endWrite);
    return CARingBufferError::noError;
}

// The bounds count when the entry's counter equals the pointer's value both before and after they
// are read; otherwise the writer was reusing the entry and the read is tried again. When the
// attempts run out, `consistent` is false and the bounds must not be relied on.
CARingBuffer::TimeBoundsRead CARingBuffer::getTimeBounds() const {
    TimeBoundsRead read{{0, 0}, false};
    for (int attempt = 0; attempt < kClipAttempts; ++attempt) {
        const auto counter = static_cast<std::uint32_t>(timeBoundsQueuePtr_.get());
        const TimeBoundsEntry& entry = timeBoundsQueue_[counter & (kTimeBoundsQueueSize - 1)];
        const std::uint32_t before = entry.updateCounter.load(std::memory_order_acquire);
        read.bounds = {entry.startTime.load(std::memory_order_acquire),
                       entry.endTime.load(std::memory_order_acquire)};
        if (before == counter && entry.updateCounter.load(std::memory_order_relaxed) == counter) {
            read.consistent = true;
            return read;
        }
    }
    return read;
}

// Narrows the range to the held window: 300 to 812 against a window from 512 to 16896 becomes 512
// to 812. A range wholly outside is returned empty and still counts as success.
CARingBufferError CARingBuffer::clipTimeBounds(std::int64_t& startRead, std::int64_t& endRead) {
    const TimeBoundsRead read = getTimeBounds();
    if (!read.consistent) {
        return CARingBufferError::cpuOverload;
    }
    const TimeBounds& b = read.bounds;
    if (startRead > b.endTime || endRead < b.startTime) {
        endRead = startRead;
        return CARingBufferError::noError;
    }
    startRead = std::max(startRead, b.startTime);
    // The outer max keeps the end from falling below the start.
    endRead = std::max(std::min(endRead, b.endTime), startRead);
    return CARingBufferError::noError;
}

// Fills the whole request, with zeros where the ring holds nothing.
CARingBufferError CARingBuffer::fetch(AudioBufferList* list, std::uint32_t frames,
                                      std::int64_t startRead) {
    if (frames == 0) {
        return CARingBufferError::noError;
    }
    // Negative times are raised to 0, and the request keeps its full length from there.
    const std::int64_t requestedStart = std::max<std::int64_t>(0, startRead);
    const std::int64_t requestedEnd = requestedStart + frames;
    std::int64_t start = requestedStart;
    std::int64_t end = requestedEnd;
    if (clipTimeBounds(start, end) == CARingBufferError::cpuOverload) {
        return CARingBufferError::cpuOverload;
    }
    const std::int64_t bytesRequested = static_cast<std::int64_t>(frames) * bytesPerFrame_;
    if (start == end) {
        zeroABL(list, 0, bytesRequested);
        return CARingBufferError::noError;
    }
    // For 4-byte frames, a request of 300 to 812 clipped to 512 to 812 gives 848 bytes of leading
    // silence and 1200 copied bytes, together the 2048 requested.
    const std::int64_t byteSize = (end - start) * bytesPerFrame_;
    const std::int64_t destStart = (start - requestedStart) * bytesPerFrame_;
    if (destStart > 0) {
        zeroABL(list, 0, std::min(bytesRequested, destStart));
    }
    if (end < requestedEnd) {
        zeroABL(list, destStart + byteSize, (requestedEnd - end) * bytesPerFrame_);
    }
    const std::int64_t offset0 = frameOffset(start);
    const std::int64_t offset1 = frameOffset(end);
    // The same wrap as in store; the second piece goes right behind the first in the destination.
    if (offset0 < offset1) {
        fetchABL(list, destStart, buffers_, offset0, offset1 - offset0);
    } else {
        fetchABL(list, destStart, buffers_, offset0, capacityBytes_ - offset0);
        fetchABL(list, destStart + capacityBytes_ - offset0, buffers_, 0, offset1);
    }
    // A store over these frames first slides the window's start past them: the frames the
    // window no longer holds may have changed under the copy and read as zeros.
    const TimeBoundsRead after = getTimeBounds();
    if (!after.consistent) {
        zeroABL(list, 0, bytesRequested);
        return CARingBufferError::cpuOverload;
    }
    // Counts the copied frames that left the window meanwhile: after copying 512 to 1024, a start
    // now at 768 silences the first 256 frames. The min limits this to the frames copied.
    const std::int64_t lost = std::min(end, after.bounds.startTime) - start;
    if (lost > 0) {
        zeroABL(list, destStart, lost * bytesPerFrame_);
    }
    return CARingBufferError::noError;
}

}  // namespace audio_relay
