#include "vizuzaror_base/files/random_tag.hpp"

#include "vizuzaror_base/files/crate_random.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vizuzaror_base {

namespace {

// Index of a draw from `count` choices: never `count` itself, since a draw is below 1.
std::size_t draw_index(std::size_t count) {
    return static_cast<std::size_t>(CrateRandom::random_f64() * static_cast<double>(count));
}

}  // namespace

CrossedRandomLetter CrossedRandomLetter::make() {
    std::string order;
    for (char c = 'a'; c <= 'z'; ++c) {
        order += c;
        order += static_cast<char>(c - 'a' + 'A');
    }
    CrossedRandomLetter out;
    out.m_words.reserve(kWordCount);
    for (char first : order) {
        for (char second : order) out.m_words.push_back(std::string{first, second});
    }
    out.m_use_counts = std::make_unique<std::atomic<std::uint64_t>[]>(kWordCount);
    return out;
}

CrossedLetterVector CrossedLetterVector::make() {
    CrossedLetterVector out;
    for (std::uint8_t i = 0; i < 26; ++i) {
        out.m_letters.push_back(static_cast<std::uint8_t>('a' + i));
        out.m_letters.push_back(static_cast<std::uint8_t>('A' + i));
        if (i < 10) out.m_letters.push_back(static_cast<std::uint8_t>('0' + i));
    }
    return out;
}

std::string CrossedTimeString::random_string() {
    const auto letters =
        GlobalRefSync::get_ref_sync_or_init<CrossedRandomLetter>(&CrossedRandomLetter::make);
    const std::size_t index = draw_index(letters->m_words.size());
    if (index >= letters->m_words.size()) return "empty_random_letter";
    const std::uint64_t used = letters->m_use_counts[index].fetch_add(1);
    return letters->m_words[index] + std::to_string(used);
}

void CrossedTimeDeprecatedString::random_u8_mut_slice(std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const auto set =
        GlobalRefSync::get_ref_sync_or_init<CrossedLetterVector>(&CrossedLetterVector::make);
    std::vector<std::uint8_t> bag;
    for (std::uint8_t& byte : bytes) {
        if (bag.empty()) bag = set->m_letters;
        const std::size_t k = draw_index(bag.size());
        byte = bag[k];
        bag.erase(bag.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

}  // namespace vizuzaror_base
