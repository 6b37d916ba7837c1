// Segment names and the life of a mapped segment, on real POSIX shared memory.

#include <gtest/gtest.h>

#include <cstring>

#include "shm_test_support.hpp"
#include "vudo_shared_memory/memory_link_name.hpp"
#include "vudo_shared_memory/memory_map_data.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;
using shm_test::link_name_text;
using shm_test::segment_exists;

namespace {

std::string text_of(const LinkName& name) { return std::string(name.begin(), name.end()); }

bool alnum_only(std::string_view text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

TEST(MemoryLinkName, PrefixOverRandomFillerCutAt16) {
    const std::string short_prefix = text_of(MemoryLinkName::link_name_from(0x1A2B, 0));
    EXPECT_EQ(short_prefix.substr(0, 9), "/1A2B-00-");
    EXPECT_TRUE(alnum_only(short_prefix.substr(9)));
    EXPECT_EQ(text_of(MemoryLinkName::link_name_from(0x2A, 0x1F)).substr(0, 9), "/002A-1F-");
    EXPECT_EQ(text_of(MemoryLinkName::link_name_from(0xFFFFFFFF, 0x123456789)), "/FFFFFFFF-123456");
}

TEST(MemoryLinkName, EveryRecordTakesTheNextCounterValue) {
    const auto counter_of = [](const SharedMemoryNecessaryInfo& info) {
        const std::string name = link_name_text(info);
        const auto first = name.find('-');
        return std::stoll(name.substr(first + 1, name.find('-', first + 1) - first - 1), nullptr,
                          16);
    };
    const auto a = SharedMemoryNecessaryInfo::from_mapping_size(0);
    const auto b = SharedMemoryNecessaryInfo::from_mapping_size(13);
    EXPECT_EQ(counter_of(b), counter_of(a) + 1);
    EXPECT_EQ(b.m_mapping_size, 16u);
    EXPECT_EQ(b.m_mapping_link_file_path_size, 16u);
    EXPECT_EQ(0, std::memcmp(b.m_mapping_link_file_path.data(), b.m_mapping_link_name.data(), 16));
    EXPECT_TRUE(alnum_only(std::string_view(
        reinterpret_cast<const char*>(b.m_mapping_link_file_path.data()) + 16, 496)));
    EXPECT_EQ(MemoryLinkName::process_of_link_name(link_name_text(b)), getpid());
    EXPECT_EQ(SharedMemoryNecessaryInfo::from_paralleled(4, 3686432).m_mapping_size,
              4u * 3686432 + 640);
}

TEST(MemoryLinkName, OnlyNamesOfThisSystemsFormHaveAProcess) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> process;
    };
    const Case cases[] = {
        {"/1A2B-00-abcdefg", 0x1A2B},
        {"/FFFFFFFF-123456", 0xFFFFFFFF},
        {"/0001-0A-Zz09aaa", 1},
        {"/1A2-00-abcdefgh", std::nullopt},  // three digits
        {"/1a2b-00-abcdefg", std::nullopt},  // lower-case digits
        {"/1A2B-0-abcdefgh", std::nullopt},  // one counter digit
        {"/1A2B-00-abc/efg", std::nullopt},  // a path separator
        {"/1A2B-00-abc.efg", std::nullopt},
        {"/1A2B-00-abcdef", std::nullopt},   // 15 bytes
        {"1A2B-00-abcdefgh", std::nullopt},  // no leading slash
        {"/123456789-00-ab", std::nullopt},  // nine digits
        {"/../../etc/passw", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryLinkName::process_of_link_name(c.name), c.process) << c.name;
}

TEST(MemoryMapData, CreatorReleaseRemovesTheNameButNotOpenMappings) {
    const auto info = SharedMemoryNecessaryInfo::from_mapping_size(100);
    const std::string name = link_name_text(info);
    std::optional<MemoryMapData> opened;
    {
        auto created = MemoryMapData::create_shared_memory(info);
        ASSERT_TRUE(created) << created.error().detailed();
        EXPECT_TRUE(created->is_creator());
        EXPECT_TRUE(segment_exists(name));
        std::memcpy(created->get_data_ptr(), "frame", 5);

        auto again = MemoryMapData::create_shared_memory(info);
        ASSERT_FALSE(again);
        EXPECT_TRUE(contains(again.error().compact(), "shared memory create error: EEXIST"));

        // The record says 200 bytes; the system's 104 is what gets mapped.
        auto claimed = info;
        claimed.m_mapping_size = 200;
        auto reader = MemoryMapData::open_shared_memory(claimed);
        ASSERT_TRUE(reader) << reader.error().detailed();
        EXPECT_FALSE(reader->is_creator());
        EXPECT_EQ(reader->get_map_size(), 104u);
        opened = *reader;
    }
    EXPECT_FALSE(segment_exists(name));
    EXPECT_EQ(0, std::memcmp(opened->get_data_ptr(), "frame", 5));
    auto late = MemoryMapData::open_shared_memory(info);
    ASSERT_FALSE(late);
    EXPECT_TRUE(contains(late.error().compact(), "shared memory open error: ENOENT"));
}

TEST(MemoryMapData, BadRecordsAreRefusedBeforeAnySystemCall) {
    struct Case {
        const char* what;
        void (*spoil)(SharedMemoryNecessaryInfo&);
        const char* error;
    };
    const Case cases[] = {
        {"path size 513",
         [](SharedMemoryNecessaryInfo& i) { i.m_mapping_link_file_path_size = 513; },
         "link file path size error: 513"},
        {"zero byte", [](SharedMemoryNecessaryInfo& i) { i.m_mapping_link_file_path[9] = 0; },
         "shared memory open error: EINVAL"},
        {"foreign name",
         [](SharedMemoryNecessaryInfo& i) {
             std::memcpy(i.m_mapping_link_file_path.data(), "/etc", 4);
         },
         "link name form error: "},
        {"long path", [](SharedMemoryNecessaryInfo& i) { i.m_mapping_link_file_path_size = 40; },
         "link name form error: "},
    };
    for (const auto& c : cases) {
        auto info = SharedMemoryNecessaryInfo::from_mapping_size(64);
        c.spoil(info);
        auto opened = MemoryMapData::open_shared_memory(info);
        ASSERT_FALSE(opened) << c.what;
        EXPECT_TRUE(contains(opened.error().compact(), c.error))
            << c.what << ": " << opened.error().compact();
    }
    auto zero_name = SharedMemoryNecessaryInfo::from_mapping_size(64);
    zero_name.m_mapping_link_name[3] = 0;
    auto created = MemoryMapData::create_shared_memory(zero_name);
    ASSERT_FALSE(created);
    EXPECT_TRUE(contains(created.error().compact(), "shared memory create error: EINVAL"));
}

TEST(MemoryMapData, ACreationThatCannotReserveItsSizeLeavesNothing) {
    const auto info = SharedMemoryNecessaryInfo::from_mapping_size(std::uint64_t{1} << 50);
    auto created = MemoryMapData::create_shared_memory(info);
    ASSERT_FALSE(created);
    EXPECT_TRUE(contains(created.error().compact(), "shared memory f"))
        << created.error().compact();
    EXPECT_FALSE(segment_exists(link_name_text(info)));
}
