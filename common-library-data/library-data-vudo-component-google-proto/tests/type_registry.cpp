/*
 * Builds one table that maps each generated message's protocol-buffers name to type-erased checks,
 * so tests can run them knowing only the name. A macro list of types drives a template that
 * instantiates the checks per message.
 */
#include "type_registry.hpp"

#include <gtest/gtest.h>

#include "all_types.hpp"
#include "test_support.hpp"

namespace proto_test {

namespace {

template <class M>
std::vector<std::uint8_t> round_trip(std::span<const std::uint8_t> bytes) {
    // A failed decode is recorded and an empty vector returned, since there is no value to run the
    // other codecs on.
    auto decoded = M::decode(bytes);
    if (!decoded) {
        ADD_FAILURE() << M::kStructName << ": " << decoded.error().compact();
        return {};
    }
    const M& value = *decoded;
    const auto again = value.encode_to_vec();
    EXPECT_EQ(again.size(), value.encoded_len()) << M::kStructName;
    const auto redecoded = M::decode(again);
    // Bytes alone could hide a field lost by both directions, so the decoded values are compared
    // as well.
    EXPECT_TRUE(redecoded.has_value() && *redecoded == value) << M::kStructName;
    for (bool pretty : {false, true}) {
        const std::string text = pretty ? value.to_json_pretty() : value.to_json_text();
        const auto from_json = M::from_json_text(text);
        EXPECT_TRUE(from_json.has_value() && *from_json == value)
            << M::kStructName << " " << text << " "
            << (from_json ? "" : from_json.error().compact());
    }
    const auto compact = value.compact_to_vec();
    EXPECT_EQ(compact.size(), value.compact_len()) << M::kStructName;
    const auto from_compact = M::compact_decode(compact);
    EXPECT_TRUE(from_compact.has_value() && *from_compact == value)
        << M::kStructName << " " << (from_compact ? "" : from_compact.error().compact());
    return again;
}

template <class M>
TypeChecks checks_of() {
    return {M::kProtoName, [] { return M{}.encode_to_vec(); }, &round_trip<M>};
}

}  // namespace

const std::vector<TypeChecks>& all_type_checks() {
#define VIRAV_CHECKS_OF(T) checks_of<T>(),
    // The macro leaves a comma after each entry, which a braced list accepts. The table is built
    // once and never changed, so pointers from find_type_checks stay valid until program exit.
    static const std::vector<TypeChecks> all = {VIRAV_ALL_MESSAGE_TYPES(VIRAV_CHECKS_OF)};
#undef VIRAV_CHECKS_OF
    return all;
}

const TypeChecks* find_type_checks(std::string_view proto_name) {
    for (const auto& c : all_type_checks()) {
        if (c.proto_name == proto_name) return &c;
    }
    return nullptr;
}

}  // namespace proto_test
