#include "vizuzaror_base/files/kept_thread_name.hpp"

namespace vizuzaror_base {

namespace {

std::string& kept_name() {
    thread_local std::string name;
    return name;
}

}  // namespace

void keep_current_thread_name(std::string name) { kept_name() = std::move(name); }

std::string_view kept_current_thread_name() { return kept_name(); }

}  // namespace vizuzaror_base
