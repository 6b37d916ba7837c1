#include "vudo_compress/compress_shared.hpp"

#include <utility>

#include "vizuzaror_base/files/file_system.hpp"
#include "vudo_compress/gnu_zip_compress.hpp"
#include "vudo_compress/gnu_zip_compress_method.hpp"

namespace vudo_compress {

vizuzaror_base::CrateResult<std::string> CompressShared::generate_gz_file_from_tar_path(
    std::string_view tar_file_path) {
    std::string gz_path = std::string(tar_file_path) + ".gz";
    auto input = vizuzaror_base::FileSystem::read_result(tar_file_path);
    if (!input) return std::unexpected(std::move(input.error()));
    auto output = vizuzaror_base::FileSystem::new_read_write_result(gz_path);
    if (!output) return std::unexpected(std::move(output.error()));
    auto writer = GNUZipCompress::from_output(std::move(*output));
    if (!writer) return std::unexpected(std::move(writer.error()));
    auto copied = GNUZipCompressMethod::read_with_closure(
        *input, [&](std::span<const std::uint8_t> batch) { return writer->write(batch); });
    if (!copied) return std::unexpected(std::move(copied.error()));
    input = vizuzaror_base::OpenFile();
    if (auto flushed = writer->flush(); !flushed)
        return std::unexpected(std::move(flushed.error()));
    if (auto finished = writer->finish(); !finished)
        return std::unexpected(std::move(finished.error()));
    return gz_path;
}

}  // namespace vudo_compress
