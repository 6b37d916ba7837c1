#pragma once
// Debug texts of messages in the framework's record form: "Name { field: value, ... }" on one
// line, or the multi-line form (one field per line, four spaces deeper per level, a comma after
// every field, list element and tuple member). Optional values show as Some(...) or None, a oneof
// as Some(Alternative(value)), enum numbers by their names without underscores, texts quoted.
// Fields that hold secrets show only "<redacted>".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/kinds.hpp"
#include "vudo_google_proto/optional.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_google_proto::debug_field {

inline constexpr std::string_view kRedacted = "<redacted>";

std::string render_struct(std::string_view name,
                          const std::vector<std::pair<std::string_view, std::string>>& fields,
                          bool pretty);
// Name(item) or, multi-line, "Name(\n    item,\n)".
std::string render_tuple(std::string_view name, const std::string& item, bool pretty);
std::string render_list(const std::vector<std::string>& items, bool pretty);
std::string quote(std::string_view text);
std::string float_text(double v, bool single);
std::string enum_text(std::string_view declared_name, std::int32_t number);

template <class K>
std::string one(const typename K::Value& v, bool pretty) {
    using V = typename K::Value;
    if constexpr (requires { typename K::EnumType; }) {
        return enum_text(enum_name<typename K::EnumType>(v), v);
    } else if constexpr (std::is_same_v<V, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_floating_point_v<V>) {
        return float_text(v, std::is_same_v<V, float>);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return quote(v);
    } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
        std::vector<std::string> items;
        for (auto b : v) items.push_back(std::to_string(b));
        return render_list(items, pretty);
    } else {
        return std::to_string(v);
    }
}

template <class M>
std::string msg(const M& m, bool pretty) {
    return deref(m).debug_render(pretty);
}

template <class K>
std::string opt(const std::optional<typename K::Value>& v, bool pretty) {
    return v ? render_tuple("Some", one<K>(*v, pretty), pretty) : "None";
}
template <class M>
std::string opt_msg(const Optional<M>& v, bool pretty) {
    return v ? render_tuple("Some", msg(*v, pretty), pretty) : "None";
}
template <class K>
std::string rep(const std::vector<typename K::Value>& v, bool pretty) {
    std::vector<std::string> items;
    for (const auto& e : v) items.push_back(one<K>(e, pretty));
    return render_list(items, pretty);
}
template <class M>
std::string rep_msg(const std::vector<M>& v, bool pretty) {
    std::vector<std::string> items;
    for (const auto& e : v) items.push_back(msg(e, pretty));
    return render_list(items, pretty);
}

// Secret texts: presence and count stay visible, the contents do not.
template <class V>
std::string secret_one(const V&, bool) {
    return std::string(kRedacted);
}
template <class V>
std::string secret_opt(const std::optional<V>& v, bool pretty) {
    return v ? render_tuple("Some", std::string(kRedacted), pretty) : "None";
}
template <class V>
std::string secret_rep(const std::vector<V>& v, bool pretty) {
    return render_list(std::vector<std::string>(v.size(), std::string(kRedacted)), pretty);
}

// Some(Alternative(value)) of a present oneof.
inline std::string alternative(std::string_view name, const std::string& value, bool pretty) {
    return render_tuple("Some", render_tuple(name, value, pretty), pretty);
}

}  // namespace vudo_google_proto::debug_field
