/*
 * Turns the text of a process's memory map into line records, then derives the loaded ELF files
 * with their address ranges and build IDs. The records hold offsets into the text instead of
 * copies of paths, so collect_modules must be given the same text that parse_maps read. Candidates
 * are picked from the map lines alone and then checked against the process's memory.
 */
#include "proc_maps.hpp"

#include <elf.h>

#include <cstring>

namespace vudo_crash_collection::detail {

namespace {

// Reads hex digits from `at` and leaves `at` on the first character that is not one. Returns false
// if there was no digit; "1a-" gives 26 and stops at the dash.
bool hex_field(std::string_view text, std::size_t& at, std::uint64_t& value) {
    const std::size_t begin = at;
    value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return at > begin;
}

void skip(std::string_view text, std::size_t& at, char c) {
    while (at < text.size() && text[at] == c) ++at;
}

void skip_word(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] != ' ' && text[at] != '\n') ++at;
}

bool parse_line(std::string_view text, std::size_t begin, std::size_t end, MapsLine& line) {
    std::size_t at = begin;
    // The row starts at the beginning of the text, not at `begin`, so `at` stays a position in the
    // whole text and can be stored as path_offset.
    std::string_view row = text.substr(0, end);
    if (!hex_field(row, at, line.start) || at >= end || row[at] != '-') return false;
    ++at;
    if (!hex_field(row, at, line.end)) return false;
    skip(row, at, ' ');
    // The permission field has four characters, such as "r-xp"; a row too short for them is
    // rejected before it is indexed.
    if (at + 4 > end) return false;
    line.readable = row[at] == 'r';
    skip_word(row, at);
    skip(row, at, ' ');
    if (!hex_field(row, at, line.offset)) return false;
    skip(row, at, ' ');
    skip_word(row, at);  // device
    skip(row, at, ' ');
    line.inode = 0;
    for (; at < end && row[at] >= '0' && row[at] <= '9'; ++at)
        line.inode = line.inode * 10 + static_cast<std::uint64_t>(row[at] - '0');
    skip(row, at, ' ');
    line.path_offset = static_cast<std::uint32_t>(at);
    // The path runs to the end of the line, so spaces inside it are kept. A mapping without a name
    // gets length 0.
    line.path_length = static_cast<std::uint32_t>(end - at);
    return true;
}

// Returns false only when no 64-bit ELF header can be read at `base`. Every later problem returns
// true without setting a build ID, so the module is still listed.
bool read_build_id(const ProcSource& process, std::uint64_t base, ModuleInfo& module) {
    Elf64_Ehdr header;
    if (process.read_memory(base, &header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    if (header.e_phentsize != sizeof(Elf64_Phdr)) return true;
    Elf64_Phdr phdrs[64];
    // The table is read into a fixed array on the stack, so program headers after the 64th are
    // ignored.
    const std::size_t count = header.e_phnum < 64 ? header.e_phnum : 64;
    const std::size_t wanted = count * sizeof(Elf64_Phdr);
    if (process.read_memory(base + header.e_phoff, phdrs, wanted) != wanted) return true;
    // The file's first loaded segment sits at `base`; its virtual address gives the bias.
    std::uint64_t first_load = ~std::uint64_t{0};
    for (std::size_t i = 0; i < count; ++i)
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_vaddr < first_load)
            first_load = phdrs[i].p_vaddr;
    if (first_load == ~std::uint64_t{0}) return true;
    // The bias is what must be added to a virtual address in the file to get its address in the
    // process. A first segment at 0x400000 loaded at 0x400000 gives 0; a first segment at 0 gives
    // `base` itself. The mask rounds down to a page, since mappings start on page boundaries.
    const std::uint64_t bias = base - (first_load & ~std::uint64_t{0xFFF});
    for (std::size_t i = 0; i < count; ++i) {
        if (phdrs[i].p_type != PT_NOTE) continue;
        std::uint8_t notes[4096];
        const std::size_t size = phdrs[i].p_memsz < sizeof notes ? phdrs[i].p_memsz : sizeof notes;
        // The read may return fewer bytes than asked, so the loop below is bounded by `got`, not
        // `size`.
        const std::size_t got = process.read_memory(bias + phdrs[i].p_vaddr, notes, size);
        for (std::size_t at = 0; at + sizeof(Elf64_Nhdr) <= got;) {
            Elf64_Nhdr note;
            std::memcpy(&note, notes + at, sizeof note);
            const std::size_t name_at = at + sizeof note;
            // Name and descriptor are each padded to 4 bytes. A note at 0 with a 4-byte name and a
            // 20-byte descriptor has its name at 12, its descriptor at 16 and the next note at 36.
            const std::size_t desc_at = name_at + ((note.n_namesz + 3) & ~3u);
            const std::size_t next = desc_at + ((note.n_descsz + 3) & ~3u);
            if (next > got) break;
            // The 4 bytes compared include the terminating NUL of "GNU", which tells this note
            // from those of other owners that use the same type number.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(notes + name_at, "GNU", 4) == 0 && note.n_descsz <= 64) {
                std::memcpy(module.build_id, notes + desc_at, note.n_descsz);
                module.build_id_length = note.n_descsz;
                return true;
            }
            at = next;
        }
    }
    return true;
}

}  // namespace

bool parse_maps(std::string_view text, MmapArray<MapsLine>& out) {
    out.clear();
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        // The last line may lack a newline; it then ends where the text does.
        if (end == std::string_view::npos) end = text.size();
        MapsLine line;
        // A line that does not parse is skipped. Only a failure to store a record ends the parse
        // with false.
        if (parse_line(text, begin, end, line) && !out.push_back(line)) return false;
        begin = end + 1;
    }
    return true;
}

// The end address is exclusive. The result points into `lines`, so it is valid only until that
// array grows or is refilled.
const MapsLine* find_mapping(const MmapArray<MapsLine>& lines, std::uint64_t address) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (address >= lines[i].start && address < lines[i].end) return &lines[i];
    return nullptr;
}

bool collect_modules(const ProcSource& process, std::string_view text,
                     const MmapArray<MapsLine>& lines, MmapArray<ModuleInfo>& out) {
    out.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MapsLine& line = lines[i];
        const std::string_view path = text.substr(line.path_offset, line.path_length);
        // A module starts at the readable mapping of a file's offset 0, where the ELF header lies.
        // Anonymous mappings have inode 0, and names such as "[stack]" do not start with a slash.
        if (line.inode == 0 || line.offset != 0 || !line.readable || path.empty() ||
            path.front() != '/')
            continue;
        ModuleInfo module;
        module.base = line.start;
        module.end = line.end;
        module.path_offset = line.path_offset;
        module.path_length = line.path_length;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const MapsLine& next = lines[j];
            // Later mappings of the same file extend the module. Another mapping at offset 0
            // starts a new one, so a file loaded twice in a row gives two modules.
            if (next.inode != line.inode ||
                text.substr(next.path_offset, next.path_length) != path || next.offset == 0)
                break;
            module.end = next.end;
        }
        if (!read_build_id(process, module.base, module)) continue;  // not an ELF file
        if (!out.push_back(module)) return false;
    }
    return true;
}

}  // namespace vudo_crash_collection::detail
