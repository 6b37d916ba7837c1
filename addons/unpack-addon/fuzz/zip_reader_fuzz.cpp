// Feeds arbitrary bytes to the archive reader as an archive file (a memory file): every entry is
// fetched and its data read through its method's decoder, a few mebibytes at most; and to the
// Deflate64 decoder as a raw stream, handed over in pieces whose size the first byte sets, as the
// entry reader hands over what it reads.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "unpack_addon/decoders/deflate64_decoder.hpp"
#include "unpack_addon/entry_reader.hpp"
#include "unpack_addon/zip_archive.hpp"

namespace {

using namespace unpack_addon;

// Bounds on what one input may make, so that a small bomb costs no more than a moment.
constexpr std::size_t kEntryLimit = 64;
constexpr std::size_t kOutputLimit = 4 << 20;

void read_archive(const std::uint8_t* data, std::size_t size) {
    const int descriptor = ::memfd_create("archive", MFD_CLOEXEC);
    if (descriptor < 0) return;
    for (std::size_t written = 0; written < size;) {
        const ssize_t count = ::write(descriptor, data + written, size - written);
        if (count <= 0) break;
        written += static_cast<std::size_t>(count);
    }
    if (auto archive = ZipArchive::open(descriptor)) {
        std::vector<std::uint8_t> buffer(64 * 1024);
        std::size_t output = 0;
        for (std::size_t index = 0; index < std::min(archive->size(), kEntryLimit); ++index) {
            const auto entry = archive->fetch(index);
            if (!entry) continue;
            auto reader = EntryReader::open(*archive, *entry);
            if (!reader) continue;
            for (; output < kOutputLimit;) {
                const auto count = reader->read(buffer);
                if (!count || *count == 0) break;
                output += *count;
            }
        }
    }
    ::close(descriptor);
}

void decode_deflate64(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t piece = 1 + data[0] % 64;
    const std::span stream(data + 1, size - 1);
    Deflate64Decoder decoder;
    std::vector<std::uint8_t> output(4096);
    std::size_t at = 0;
    std::size_t given = std::min(stream.size(), piece);
    for (std::size_t produced = 0; produced < kOutputLimit;) {
        const bool ended = given == stream.size();
        const auto step = decoder.decode(stream.subspan(at, given - at), ended, output);
        if (!step || step->finished) return;
        at += step->consumed;
        produced += step->produced;
        if (step->consumed == 0 && step->produced == 0) {
            if (ended) return;
            given = std::min(stream.size(), given + piece);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_archive(data, size);
    decode_deflate64(data, size);
    return 0;
}
