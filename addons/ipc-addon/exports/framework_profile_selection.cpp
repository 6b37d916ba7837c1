// The add-on speaks the earlier revision of the framework: its copy selects it when the library
// is loaded, before Node's module entry or any C export can run.
#include "vizuzaror_base/values/framework_profile.hpp"

namespace {

[[gnu::constructor]] void select_earlier_framework() {
    vizuzaror_base::FrameworkProfileChoice::select(vizuzaror_base::FrameworkProfile::Earlier10);
}

}  // namespace
