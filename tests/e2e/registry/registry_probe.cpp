// Looks one element up twice: the first lookup misses and prints, the second finds it.
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace {
struct ProbeElement {
    static constexpr std::string_view kFullTypeName = "registry_probe::probe::ProbeElement";
};
}  // namespace

int main() {
    using vizuzaror_base::GlobalRefSync;
    const auto first =
        GlobalRefSync::get_ref_sync_or_init<ProbeElement>([] { return ProbeElement{}; });
    const auto second =
        GlobalRefSync::get_ref_sync_or_init<ProbeElement>([] { return ProbeElement{}; });
    return first == second ? 0 : 1;
}
