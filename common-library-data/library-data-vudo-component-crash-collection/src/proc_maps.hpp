#pragma once
// The memory map of a process (/proc/<pid>/maps) and the ELF modules in it, with their GNU
// build ids read from the process's own memory.

#include <cstdint>
#include <string_view>

#include "mmap_buffer.hpp"
#include "proc_source.hpp"

namespace vudo_crash_collection::detail {

struct MapsLine {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    std::uint64_t inode = 0;
    bool readable = false;
    // The path (or "[stack]" and the like) as an offset and length into the maps text.
    std::uint32_t path_offset = 0;
    std::uint32_t path_length = 0;
};

struct ModuleInfo {
    std::uint64_t base = 0;
    std::uint64_t end = 0;
    std::uint32_t path_offset = 0;
    std::uint32_t path_length = 0;
    std::uint8_t build_id[64] = {};
    std::uint32_t build_id_length = 0;
};

// Parses every line of the maps text; false when it runs out of memory.
bool parse_maps(std::string_view text, MmapArray<MapsLine>& out);

// The mapping that holds the address, or nullptr.
const MapsLine* find_mapping(const MmapArray<MapsLine>& lines, std::uint64_t address);

// The ELF files mapped into the process: one module per file mapped at offset 0, reaching to
// the end of the last following mapping of the same file.
bool collect_modules(const ProcSource& process, std::string_view text,
                     const MmapArray<MapsLine>& lines, MmapArray<ModuleInfo>& out);

}  // namespace vudo_crash_collection::detail
