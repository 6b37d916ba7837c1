// Enclosed names: what is skipped (a NUL, a root, a climb above the start) and the lexical form
// of the rest.
#include "unpack_addon/enclosed_name.hpp"

#include <gtest/gtest.h>

namespace {

using unpack_addon::enclosed_components;
using unpack_addon::joined_path;
using Components = std::vector<std::string>;

TEST(EnclosedName, SkippedNames) {
    // The name with a NUL is built with its length of 8, since a plain literal would end at "nul"
    // and be accepted. "a/../../b" goes one level down, then two up, and so ends above the start.
    for (const std::string& name :
         {std::string("../evil.txt"), std::string("/etc/evil.txt"), std::string("a/../../b"),
          std::string("./../x"), std::string("nul\0name", 8), std::string("/")})
        EXPECT_FALSE(enclosed_components(name)) << name;
}

TEST(EnclosedName, TheLexicalFormOfTheRest) {
    // "a/.." and the empty name give an empty list, which is a success and not a refusal. A
    // backslash is an ordinary character of a name.
    const std::vector<std::pair<std::string, Components>> cases = {
        {"a/b/c.txt", {"a", "b", "c.txt"}},
        {"a/../b.txt", {"b.txt"}},
        {"./a//b/./c/", {"a", "b", "c"}},
        {"a/b/../../c", {"c"}},
        {"dir/", {"dir"}},
        {"a/..", {}},
        {"", {}},
        {"..a/b..", {"..a", "b.."}},
        {"back\\slash", {"back\\slash"}},
    };
    for (const auto& [name, components] : cases) {
        const auto enclosed = enclosed_components(name);
        ASSERT_TRUE(enclosed) << name;
        EXPECT_EQ(*enclosed, components) << name;
    }
}

// The slash is added only where the directory does not already end in one, and without components
// the directory comes back unchanged.
TEST(EnclosedName, TargetPathsJoinTheDirectory) {
    EXPECT_EQ(joined_path("dest", {"a", "b.txt"}), "dest/a/b.txt");
    EXPECT_EQ(joined_path("dest/", {"b.txt"}), "dest/b.txt");
    EXPECT_EQ(joined_path("dest", {}), "dest");
}

}  // namespace
