#include "unpack_addon/decompress.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "unpack_addon/enclosed_name.hpp"
#include "unpack_addon/entry_reader.hpp"
#include "unpack_addon/extraction_target.hpp"
#include "unpack_addon/system_error_text.hpp"
#include "unpack_addon/zip_archive.hpp"

namespace unpack_addon {

namespace {

struct FileCloser {
    int descriptor;
    ~FileCloser() { ::close(descriptor); }
};

// Streams one file entry to its target; the failure's text.
std::expected<void, std::string> write_entry(const ZipArchive& archive, const ZipEntry& entry,
                                             ExtractionTarget& target,
                                             const std::vector<std::string>& components,
                                             std::vector<std::uint8_t>& buffer) {
    auto file = target.begin_file(components);
    if (!file) return std::unexpected(system_error_text(file.error()));
    auto reader = EntryReader::open(archive, entry);
    if (!reader) {
        ExtractionTarget::discard(*file);
        return std::unexpected(reader.error());
    }
    for (;;) {
        auto count = reader->read(buffer);
        if (!count) {
            ExtractionTarget::discard(*file);
            return std::unexpected(count.error());
        }
        if (*count == 0) break;
        if (auto written = ExtractionTarget::write(*file, std::span(buffer).first(*count));
            !written) {
            ExtractionTarget::discard(*file);
            return std::unexpected(system_error_text(written.error()));
        }
    }
    if (auto committed = ExtractionTarget::commit(*file); !committed)
        return std::unexpected(system_error_text(committed.error()));
    return {};
}

}  // namespace

DecompressResult decompress_blocking(const std::string& src, const std::string& dest) {
    const auto started = std::chrono::steady_clock::now();
    const int descriptor = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return OpenFailed{src, system_error_text(errno)};
    const FileCloser closer{descriptor};
    auto archive = ZipArchive::open(descriptor);
    if (!archive) return ArchiveError{src, archive.error().text()};
    ExtractionTarget target(dest);
    std::vector<std::uint8_t> buffer(kCopyBufferSize);
    std::size_t file_count = 0;
    for (std::size_t index = 0; index < archive->size(); ++index) {
        auto entry = archive->fetch(index);
        if (!entry) return ArchiveError{src, entry.error().text()};
        const auto components = enclosed_components(entry->name);
        if (!components) continue;
        const std::string path = joined_path(dest, *components);
        if (!entry->name.empty() && entry->name.back() == '/') {
            if (auto made = target.directory_of(*components); !made)
                return EntryIoError{path, system_error_text(made.error())};
            continue;
        }
        if (components->empty()) return EntryIoError{path, system_error_text(EISDIR)};
        if (auto written = write_entry(*archive, *entry, target, *components, buffer); !written)
            return EntryIoError{path, written.error()};
        ++file_count;
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    return Extracted{file_count,
                     static_cast<std::uint64_t>(
                         std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count())};
}

std::string failure_text(const DecompressResult& result) {
    return std::visit(
        [](const auto& outcome) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(outcome)>, Extracted>)
                return "";
            else
                return fmt::format("Error with file {}: {}", outcome.path, outcome.message);
        },
        result);
}

}  // namespace unpack_addon
