/*
 * Makes the library's own registry and lets it be swapped once for one handed out by another
 * library of the process. Each handed-out address goes into a process-wide set, and a hand-over
 * accepts only an address from that set whose mark and build stamp match. Lookups go through the
 * current pointer, so elements fetched before a swap belong to the earlier registry.
 */
#include "vizuzaror_base/registry/global_ref_union.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/build_stamp.hpp"
#include "vizuzaror_base/registry/process_live_registries.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

namespace {

// ONCE_CELL_GLOBAL_REF: made on the library's first registry use and never destroyed, so the
// registry outlives every static destructor of the library.
const std::shared_ptr<GlobalRefCell>& once_cell_global_ref() {
    // The first call also enters the new registry in the process-wide set, so this library's
    // registry can in turn be passed to others.
    static auto* const cell = new std::shared_ptr<GlobalRefCell>(
        std::make_shared<GlobalRefCell>(GlobalRefUnion::hand_out(GlobalRefUnion::make_default())));
    return *cell;
}

std::string address_text(const void* address) {
    // For example, address 255 is written as "0xFF".
    return fmt::format("0x{:X}", reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace

GlobalRefUnion GlobalRefUnion::make_default() {
    GlobalRefUnion made;
    made.build_stamp = kBuildStamp;
    made.sync = GlobalRefSync::make_default();
    made.async = GlobalRefAsync::make_default();
    return made;
}

GlobalRefUnion* GlobalRefUnion::hand_out(GlobalRefUnion made) {
    // The registry is not deleted here, since other libraries may come to hold its address once it
    // is in the set.
    auto* const handed = new GlobalRefUnion(std::move(made));
    virav_process_live_registries()->insert(reinterpret_cast<std::uint64_t>(handed));
    return handed;
}

std::shared_ptr<GlobalRefCell> GlobalRefUnion::ref_union() { return once_cell_global_ref(); }

GlobalRefUnion* GlobalRefUnion::load_pointer() { return once_cell_global_ref()->current.load(); }

// A refused or ignored pointer is only reported on the console; the registry in use stays. The
// order of the checks matters: null and membership come first because they do not read through the
// pointer, and the fields are read only afterwards.
void GlobalRefUnion::replaced_pointer_wrapper(GlobalRefUnion* address) {
    GlobalRefCell& cell = *once_cell_global_ref();
    if (!address) {
        ConsoleWriter::log_message_to_console(
            VIZ_POS_MSG("registry hand-over ignored, the passed pointer is null, kept: " +
                        address_text(cell.current.load())));
        return;
    }
    // Only an address that a library of this process handed out is read at all.
    if (!virav_process_live_registries()->contains(reinterpret_cast<std::uint64_t>(address))) {
        ConsoleWriter::log_message_to_console(
            VIZ_POS_MSG("registry hand-over refused, the passed pointer is no registry of this "
                        "process, passed: " +
                        address_text(address)));
        return;
    }
    if (address->magic != kGlobalRefMagic) {
        ConsoleWriter::log_message_to_console(VIZ_POS_MSG(
            "registry hand-over refused, the passed pointer carries no registry mark, passed: " +
            address_text(address) + ", mark: " + fmt::format("0x{:X}", address->magic)));
        return;
    }
    // Another build may lay out the shared types differently, so elements reached through its
    // registry could be misread.
    if (address->build_stamp != kBuildStamp) {
        ConsoleWriter::log_message_to_console(VIZ_POS_MSG(
            "registry hand-over refused, the registry comes from another build, passed: " +
            address_text(address) + ", build stamp: " + std::to_string(address->build_stamp) +
            ", own build stamp: " + std::to_string(kBuildStamp)));
        return;
    }
    // Only the library's own registry may be replaced, once.
    GlobalRefUnion* held = cell.own;
    // A failed exchange stores the pointer in use in `held`. With own registry A and B already
    // taken over, passing B again ends quietly because `held` is B, while passing C leaves B in
    // use and is reported. Passing A while A is current changes nothing, so a later hand-over is
    // still possible.
    if (cell.current.compare_exchange_strong(held, address) || held == address) return;
    ConsoleWriter::log_message_to_console(VIZ_POS_MSG(
        "registry hand-over ignored, the library already uses a handed registry, kept: " +
        address_text(held) + ", passed: " + address_text(address)));
}

}  // namespace vizuzaror_base
