#pragma once
// Debug texts of messages in the framework's record form: "Name { field: value, ... }" on one
// line, or the multi-line form (one field per line, four spaces deeper per level, a comma after
// every field, list element and tuple member). Optional values show as Some(...) or None, a oneof
// as Some(Alternative(value)), enum numbers by their names without underscores, texts quoted.
// Fields that hold secrets show only "<redacted>"; URL fields show their URLs without user
// information and query values.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vudo_google_proto/indirect.hpp"
#include "vudo_google_proto/optional.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vudo_google_proto::debug_field {

inline constexpr std::string_view kRedacted = "<redacted>";

std::string render_struct(std::string_view name,
                          std::span<const std::pair<std::string_view, std::string>> fields,
                          bool pretty);

// A message's debug text, its fields' texts added one by one. Out of line throughout, so that a
// generated message adds only one call per field.
class StructText {
  public:
    StructText(std::string_view name, bool pretty);
    ~StructText();
    StructText(const StructText&) = delete;
    StructText& operator=(const StructText&) = delete;
    void add(std::string_view field, std::string text);
    std::string finish() const;

  private:
    std::string_view name_;
    bool pretty_;
    std::vector<std::pair<std::string_view, std::string>> fields_;
};
// Name(item) or, multi-line, "Name(\n    item,\n)".
std::string render_tuple(std::string_view name, const std::string& item, bool pretty);
std::string render_list(const std::vector<std::string>& items, bool pretty);
std::string quote(std::string_view text);
std::string float_text(double v, bool single);
std::string enum_text(std::string_view declared_name, std::int32_t number);

// Scalar fields by their value type (bool, the four integer types, float, double, string and
// bytes), and enum fields by their number and the enum's entries. Defined for those types only,
// in the library, so that a message's source instantiates none of them per field.
template <class V>
std::string one(const V& v, bool pretty);
template <class V>
std::string opt(const std::optional<V>& v, bool pretty);
template <class V>
std::string rep(const std::vector<V>& v, bool pretty);
std::string enum_one(std::int32_t v, std::span<const EnumEntry> entries, bool pretty);
std::string enum_opt(const std::optional<std::int32_t>& v, std::span<const EnumEntry> entries,
                     bool pretty);
std::string enum_rep(const std::vector<std::int32_t>& v, std::span<const EnumEntry> entries,
                     bool pretty);

template <class M>
std::string msg(const M& m, bool pretty) {
    return deref(m).debug_render(pretty);
}
template <class M>
std::string opt_msg(const Optional<M>& v, bool pretty) {
    return v ? render_tuple("Some", msg(*v, pretty), pretty) : "None";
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

// URL texts: quoted with their user information dropped and every query value "<redacted>".
std::string url_one(const std::string& v, bool pretty);
std::string url_opt(const std::optional<std::string>& v, bool pretty);
std::string url_rep(const std::vector<std::string>& v, bool pretty);

// Some(Alternative(value)) of a present oneof.
inline std::string alternative(std::string_view name, const std::string& value, bool pretty) {
    return render_tuple("Some", render_tuple(name, value, pretty), pretty);
}

}  // namespace vudo_google_proto::debug_field
