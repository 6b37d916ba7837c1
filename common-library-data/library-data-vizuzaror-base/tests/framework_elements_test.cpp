#include "vizuzaror_base/framework_elements.hpp"

#include <gtest/gtest.h>

#include <set>

#include "stdout_capture.hpp"

namespace {

using namespace vizuzaror_base;

TEST(FrameworkElements, CountersStartAtZeroAndAreOnePerProcess) {
    test_support::StdoutCapture output;
    auto logger = GlobalLoggerIdent::once_cell_global_logger_ident();
    EXPECT_EQ(logger->m_global_ident.fetch_add(1), 0u);
    EXPECT_EQ(GlobalLoggerIdent::once_cell_global_logger_ident()->m_global_ident.load(), 1u);
    EXPECT_EQ(GlobalVisibleLoggerIdent::once_cell_global_visible_logger_ident()
                  ->m_global_visible_ident.load(),
              0u);
    EXPECT_EQ(RngSeed::once_cell_rng_seed()->m_seed.load(), 0u);
    const auto start = CrossedTimeString::once_cell_crossed_time_string()->m_start_instant;
    EXPECT_EQ(CrossedTimeString::once_cell_crossed_time_string()->m_start_instant, start);
    EXPECT_LE(start, std::chrono::steady_clock::now());
    auto saves = GlobalFileSaver::once_ref_cell_global_file_save_time_sec();
    EXPECT_TRUE(saves->seconds.empty());
    EXPECT_EQ(GlobalFileSaver::once_ref_cell_global_file_save_time_sec().get(), saves.get());
    // Each element's first use printed one miss.
    EXPECT_EQ(test_support::count_of(output.finish(), " get_ref_sync_or_init type empty"), 5u);
}

TEST(FrameworkElements, LetterTablesHaveTheirFixedOrder) {
    test_support::StdoutCapture quiet;
    const auto& letters = *CrossedLetterVector::once_cell_letter_vector()->m_letter_vector;
    ASSERT_EQ(letters.size(), 62u);
    EXPECT_EQ(std::string(letters.begin(), letters.begin() + 6), "aA0bB1");
    EXPECT_EQ(std::string(letters.end() - 4, letters.end()), "yYzZ");
    EXPECT_EQ(std::set<std::uint8_t>(letters.begin(), letters.end()).size(), 62u);

    const auto& words = CrossedRandomLetter::once_cell_random_letter()->m_random_letter;
    ASSERT_EQ(words.size(), 2704u);
    EXPECT_EQ(words[0].m_word, "aa");
    EXPECT_EQ(words[1].m_word, "aA");
    EXPECT_EQ(words[2].m_word, "ab");
    EXPECT_EQ(words[52].m_word, "Aa");
    EXPECT_EQ(words[2703].m_word, "ZZ");
    for (const auto& w : words) EXPECT_EQ(w.m_count.load(), 0u);
}

}  // namespace
