/*
 * Supplies the framework's shared state objects, each fetched through GlobalRefSync with a lambda
 * that builds the value when none is registered yet. Callers share ownership of the result, and
 * the letter tables are filled completely inside their lambdas before being handed over.
 */
#include "vizuzaror_base/framework_elements.hpp"

#include "vizuzaror_base/global_ref_sync.hpp"

namespace vizuzaror_base {

std::shared_ptr<GlobalLoggerIdent> GlobalLoggerIdent::once_cell_global_logger_ident() {
    return GlobalRefSync::get_ref_sync_or_init<GlobalLoggerIdent>(
        [] { return GlobalLoggerIdent{}; });
}

std::shared_ptr<GlobalVisibleLoggerIdent>
GlobalVisibleLoggerIdent::once_cell_global_visible_logger_ident() {
    return GlobalRefSync::get_ref_sync_or_init<GlobalVisibleLoggerIdent>(
        [] { return GlobalVisibleLoggerIdent{}; });
}

std::shared_ptr<CrossedTimeString> CrossedTimeString::once_cell_crossed_time_string() {
    // The clock is read inside the lambda, so it marks the moment this value is first built, not
    // the start of the process.
    return GlobalRefSync::get_ref_sync_or_init<CrossedTimeString>(
        [] { return CrossedTimeString{std::chrono::steady_clock::now()}; });
}

std::shared_ptr<RngSeed> RngSeed::once_cell_rng_seed() {
    return GlobalRefSync::get_ref_sync_or_init<RngSeed>([] { return RngSeed{}; });
}

std::shared_ptr<CrossedLetterVector> CrossedLetterVector::once_cell_letter_vector() {
    return GlobalRefSync::get_ref_sync_or_init<CrossedLetterVector>([] {
        std::vector<std::uint8_t> letters;
        // Interleaves the groups as a A 0 b B 1 up to j J 9, then goes on with letters alone from
        // k K to z Z: 26 * 2 + 10 = 62 entries.
        for (int i = 0; i < 26; ++i) {
            letters.push_back(static_cast<std::uint8_t>('a' + i));
            letters.push_back(static_cast<std::uint8_t>('A' + i));
            if (i < 10) letters.push_back(static_cast<std::uint8_t>('0' + i));
        }
        return CrossedLetterVector{
            std::make_shared<const std::vector<std::uint8_t>>(std::move(letters))};
    });
}

std::shared_ptr<CrossedRandomLetter> CrossedRandomLetter::once_cell_random_letter() {
    return GlobalRefSync::get_ref_sync_or_init<CrossedRandomLetter>([] {
        std::string order;
        for (int i = 0; i < 26; ++i) {
            order += static_cast<char>('a' + i);
            order += static_cast<char>('A' + i);
        }
        // Sized up front for each ordered pair of the 52 letters, 52 * 52 = 2704, so the running
        // index below stays in range. "aa" lands at 0, "aA" at 1, "Aa" at 52 and "ZZ" at 2703.
        CrossedRandomLetter made{std::vector<CrossedRandomLetterWord>(order.size() * order.size())};
        std::size_t at = 0;
        for (const char first : order)
            for (const char second : order) made.m_random_letter[at++].m_word = {first, second};
        return made;
    });
}

// The registered object is the GlobalFileSaver; callers get a copy of its inner pointer and so
// share one GlobalFileSaveTime.
std::shared_ptr<GlobalFileSaveTime> GlobalFileSaver::once_ref_cell_global_file_save_time_sec() {
    return GlobalRefSync::get_ref_sync_or_init<GlobalFileSaver>(
               [] { return GlobalFileSaver{std::make_shared<GlobalFileSaveTime>()}; })
        ->m_file_save_time;
}

}  // namespace vizuzaror_base
