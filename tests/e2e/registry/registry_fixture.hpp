#pragma once
// Element types that the test host and the test plug-ins share through the registry, and a
// static that each library keeps to itself.

#include <atomic>
#include <cstdint>
#include <string_view>

namespace registry_fixture {

struct SharedCounter {
    static constexpr std::string_view kFullTypeName = "registry_fixture::counter::SharedCounter";
    std::atomic<std::uint64_t> value{0};
};

struct RaceElement {
    static constexpr std::string_view kFullTypeName = "registry_fixture::race::RaceElement";
    int serial = 0;
};

inline int& library_static_counter() {
    static int counter = 0;
    return counter;
}

}  // namespace registry_fixture
