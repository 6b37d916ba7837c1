#pragma once
// What a decoded message's input carried: one mark per required field and per oneof, set as the
// decoder reads them. A oneof that the input never carried still holds its first member and a
// missing required field its default, so only this record tells them apart; the checks that need
// a choice made read it before they act on the message. The record is neither encoded nor
// compared, and a message built in code (never decoded) counts as carrying everything; a oneof
// chosen in code through its emplace_ member counts as carried.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/optional.hpp"

namespace vudo_google_proto {

template <std::size_t N>
class CarriedRecord {
  public:
    // A decoder entered the message: from now on a mark it did not set is missing.
    void start() noexcept { decoded_ = true; }
    void mark(std::size_t i) noexcept {
        decoded_ = true;
        choose(i);
    }
    // A choice made in code (a oneof's emplace_ member): mark i counts as carried, and the
    // record does not start.
    void choose(std::size_t i) noexcept { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
    bool decoded() const noexcept { return decoded_; }
    bool carried(std::size_t i) const noexcept {
        return !decoded_ || (words_[i / 64] >> (i % 64) & 1) != 0;
    }

    friend bool operator==(const CarriedRecord&, const CarriedRecord&) noexcept { return true; }
    friend std::partial_ordering operator<=>(const CarriedRecord&, const CarriedRecord&) noexcept {
        return std::partial_ordering::equivalent;
    }

  private:
    std::array<std::uint64_t, (N + 63) / 64> words_{};
    bool decoded_ = false;
};

// A depth-first search, in JSON key order, for the first oneof (choices) or required field
// (otherwise) that the input did not carry; `path` is the dotted field names down to it.
struct CarriedSearch {
    bool choices = true;
    // Inside a required message that the input did not carry at all: nothing below it was.
    bool absent = false;
    std::vector<std::string_view> path;

    // Whether mark i of a message's record counts as not carried.
    template <std::size_t N>
    bool missing(const CarriedRecord<N>& record, std::size_t i) const noexcept {
        return absent || !record.carried(i);
    }
    // Ends the search at `name`: true.
    bool found(std::string_view name);
    std::string joined() const;
};

namespace carried_field {

// Searches a nested message under `name`; `absent` when the input did not carry it.
template <class M>
bool search_msg(CarriedSearch& s, std::string_view name, const M& m, bool absent = false) {
    s.path.push_back(name);
    const bool outer = s.absent;
    s.absent = outer || absent;
    const bool hit = deref(m).find_uncarried(s);
    s.absent = outer;
    if (!hit) s.path.pop_back();
    return hit;
}
template <class M>
bool search_opt_msg(CarriedSearch& s, std::string_view name, const Optional<M>& m) {
    return m && search_msg(s, name, *m);
}
template <class M>
bool search_rep_msg(CarriedSearch& s, std::string_view name, const std::vector<M>& v) {
    for (const auto& e : v) {
        if (search_msg(s, name, e)) return true;
    }
    return false;
}

// The path of the first uncarried item of the message, or none.
template <class M>
std::optional<std::string> first_uncarried(const M& m, bool choices) {
    CarriedSearch s;
    s.choices = choices;
    if (!m.find_uncarried(s)) return std::nullopt;
    return s.joined();
}

}  // namespace carried_field
}  // namespace vudo_google_proto
