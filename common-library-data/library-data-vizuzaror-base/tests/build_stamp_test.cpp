// The build stamp, made by configuring real build trees with CMake: kept across configures of one
// tree, so that running configure again rebuilds nothing, and never shared by two trees.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "test_support.hpp"

namespace {

struct Stamp {
    std::string identity;
    std::string time;
    long long modified_ns = 0;
};

// Configures the tree `build` from a project that only takes the platform constants, and reads
// the stamp back from the generated header.
Stamp configure(const test_support::ScratchDirectory& dir, const std::string& build) {
    const std::string header = build + "/generated/include/vizuzaror_base/build_stamp.hpp";
    const std::string out =
        test_support::run_command("cmake -S '" + dir / "project" + "' -B '" + build +
                                  "' >/dev/null 2>&1 && cat '" + header + "'");
    std::smatch identity;
    std::smatch time;
    EXPECT_TRUE(
        std::regex_search(out, identity, std::regex(R"(kBuildStamp = (0x[0-9a-f]{16})ULL)")))
        << out;
    EXPECT_TRUE(std::regex_search(out, time, std::regex(R"(kBuildTime = (\d{14})ULL)"))) << out;
    struct stat st {};
    ::stat(header.c_str(), &st);
    return {identity.size() > 1 ? identity[1].str() : "", time.size() > 1 ? time[1].str() : "",
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

TEST(BuildStamp, IsMadeOncePerTreeAndDiffersBetweenTrees) {
    const test_support::ScratchDirectory dir;
    std::filesystem::create_directory(dir / "project");
    test_support::write_text(
        dir / "project/CMakeLists.txt",
        std::string("cmake_minimum_required(VERSION 3.25)\nproject(stamp NONE)\n"
                    "include(\"") +
            PLATFORM_CONSTANTS_CMAKE + "\")\n");
    const Stamp first = configure(dir, dir / "one");
    const Stamp again = configure(dir, dir / "one");
    const Stamp other = configure(dir, dir / "two");
    ASSERT_FALSE(first.identity.empty());
    EXPECT_EQ(again.identity, first.identity) << "a second configure keeps the tree's stamp";
    EXPECT_EQ(again.time, first.time);
    EXPECT_EQ(again.modified_ns, first.modified_ns) << "the header is not written again";
    EXPECT_NE(other.identity, first.identity) << "two trees, even within one second";
}
