#include "vizuzaror_base/files/random_tag.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/files/crate_random.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/murmur_hash.hpp"

using namespace vizuzaror_base;

namespace {

std::uint64_t seed_counter() {
    return GlobalRefSync::get_ref_sync_or_init<RngSeed>([] { return RngSeed{}; })
        ->m_counter->load();
}

}  // namespace

TEST(CrateRandom, DrawsLieInTheHalfOpenUnitInterval) {
    double low = 1;
    double high = 0;
    for (int i = 0; i < 100000; ++i) {
        const double x = CrateRandom::random_f64();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

TEST(CrateRandom, ThreadsSeededInOneSecondGetDifferentSeeds) {
    std::vector<RandomRngSeed> seeds(4);
    std::vector<std::thread> threads;
    for (auto& seed : seeds)
        threads.emplace_back([&seed] { seed = CrateRandomNative::init_random_rng(); });
    for (auto& t : threads) t.join();
    std::set<std::string> texts;
    std::set<std::uint64_t> counters;
    const std::regex form(R"((\d+): ThreadId\(\n    (\d+),\n\): (\d+))");
    for (const auto& seed : seeds) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(seed.m_seed_text, m, form)) << seed.m_seed_text;
        const std::uint64_t n = std::stoull(m[3]);
        EXPECT_EQ(n % 2, 1u) << "seedings take every second counter value";
        counters.insert(n);
        texts.insert(seed.m_seed_text);
        EXPECT_EQ(seed.m_seed, mur_hash_64(seed.m_seed_text, CrossedProcess::process_id()));
    }
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(counters.size(), 4u);
}

TEST(CrossedRandomLetter, WordsFollowTheLetterOrder) {
    const auto letters = CrossedRandomLetter::make();
    ASSERT_EQ(letters.m_words.size(), 2704u);
    EXPECT_EQ(letters.m_words[0], "aa");
    EXPECT_EQ(letters.m_words[1], "aA");
    EXPECT_EQ(letters.m_words[2], "ab");
    EXPECT_EQ(letters.m_words[52], "Aa");
    EXPECT_EQ(letters.m_words[2703], "ZZ");
    EXPECT_EQ(std::set<std::string>(letters.m_words.begin(), letters.m_words.end()).size(), 2704u);
}

TEST(CrossedTimeString, RandomStringsNeverRepeat) {
    std::set<std::string> seen;
    const std::regex form(R"([a-zA-Z]{2}\d+)");
    for (int i = 0; i < 2704 * 2; ++i) {
        const std::string tag = CrossedTimeString::random_string();
        ASSERT_TRUE(std::regex_match(tag, form)) << tag;
        ASSERT_TRUE(seen.insert(tag).second) << "repeated " << tag;
    }
}

TEST(CrossedTimeString, RandomStringsFromManyThreadsNeverRepeat) {
    std::vector<std::vector<std::string>> tags(6);
    std::vector<std::thread> threads;
    for (auto& list : tags) {
        threads.emplace_back([&list] {
            for (int i = 0; i < 2000; ++i) list.push_back(CrossedTimeString::random_string());
        });
    }
    for (auto& t : threads) t.join();
    std::set<std::string> all;
    for (const auto& list : tags) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 6u * 2000u);
}

TEST(CrossedLetterVector, HoldsTheSixtyTwoLettersInOrder) {
    const auto set = CrossedLetterVector::make();
    const std::string text(set.m_letters.begin(), set.m_letters.end());
    ASSERT_EQ(text.size(), 62u);
    EXPECT_TRUE(text.starts_with("aA0bB1")) << text;
    EXPECT_NE(text.find("jJ9kKlLmM"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("yYzZ")) << text;
}

TEST(CrossedTimeDeprecatedString, FillerDrawsWithoutReplacement) {
    const auto set = CrossedLetterVector::make();
    const std::set<std::uint8_t> all(set.m_letters.begin(), set.m_letters.end());

    std::vector<std::uint8_t> sixty_two(62);
    CrossedTimeDeprecatedString::random_u8_mut_slice(sixty_two);
    EXPECT_EQ(std::set<std::uint8_t>(sixty_two.begin(), sixty_two.end()), all);

    std::vector<std::uint8_t> seventy(70);
    CrossedTimeDeprecatedString::random_u8_mut_slice(seventy);
    EXPECT_EQ(std::set<std::uint8_t>(seventy.begin(), seventy.begin() + 62), all);
    const std::set<std::uint8_t> tail(seventy.begin() + 62, seventy.end());
    EXPECT_EQ(tail.size(), 8u);
    for (auto b : tail) EXPECT_TRUE(all.count(b));
}

TEST(CrossedTimeDeprecatedString, EmptySpanDrawsNothing) {
    // A new thread has no generator: filling nothing must not create one.
    std::uint64_t before = 0;
    std::uint64_t after_empty = 0;
    std::uint64_t after_one = 0;
    std::thread([&] {
        before = seed_counter();
        CrossedTimeDeprecatedString::random_u8_mut_slice({});
        after_empty = seed_counter();
        std::uint8_t one = 0;
        CrossedTimeDeprecatedString::random_u8_mut_slice({&one, 1});
        after_one = seed_counter();
    }).join();
    EXPECT_EQ(after_empty, before);
    EXPECT_EQ(after_one, before + 2);
}
