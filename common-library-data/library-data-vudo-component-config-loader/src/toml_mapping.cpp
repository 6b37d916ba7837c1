#include "toml_mapping.hpp"

#include <sstream>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader::toml_mapping {

namespace {

std::optional<std::pair<std::uint32_t, std::uint32_t>> position_of(const toml::source_region& at) {
    if (at.begin.line == 0) return std::nullopt;
    return std::make_pair(static_cast<std::uint32_t>(at.begin.line),
                          static_cast<std::uint32_t>(at.begin.column));
}

std::string kind_name(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return "string";
        case toml::node_type::integer:
            return "integer";
        case toml::node_type::floating_point:
            return "float";
        case toml::node_type::boolean:
            return "boolean";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time:
            return "datetime";
        case toml::node_type::array:
            return "array";
        case toml::node_type::table:
            return "table";
        case toml::node_type::none:
            break;
    }
    return "none";
}

TomlMappingError invalid_type(const toml::node& node, std::string_view expected,
                              std::vector<std::string> key) {
    return TomlMappingError{
        "invalid type: " + kind_name(node) + ", expected " + std::string(expected), std::move(key),
        position_of(node.source())};
}

std::string date_time_text(const toml::node& node) {
    std::ostringstream out;
    if (const auto* value = node.as_date_time()) {
        out << value->get();
    } else if (const auto* date = node.as_date()) {
        out << date->get();
    } else if (const auto* time = node.as_time()) {
        out << time->get();
    }
    return out.str();
}

// The string of an element or value node; `key` is where it stands.
TomlMapped<std::string> string_of(const toml::node& node, std::vector<std::string> key) {
    if (const auto* text = node.as_string()) return text->get();
    return std::unexpected(invalid_type(node, "a string", std::move(key)));
}

}  // namespace

std::string TomlMappingError::debug_text(bool pretty) const {
    std::string position = "None";
    if (m_position)
        position = vizuzaror_base::DebugTuple("Some", pretty)
                       .field_raw(vizuzaror_base::DebugTuple("", pretty)
                                      .field(m_position->first)
                                      .field(m_position->second)
                                      .finish())
                       .finish();
    return vizuzaror_base::DebugStruct("TomlError", pretty)
        .field("message", m_message)
        .field("key", m_key)
        .field_raw("position", position)
        .finish();
}

TomlMapped<toml::table> parse_document(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        return std::unexpected(
            TomlMappingError{std::string(error.description()), {}, position_of(error.source())});
    }
}

std::vector<std::string> TableView::path_to(std::string_view key) const {
    std::vector<std::string> path = path_;
    path.emplace_back(key);
    return path;
}

TomlMapped<const toml::node*> TableView::required(std::string_view key) const {
    if (const toml::node* node = table_->get(key)) return node;
    return std::unexpected(TomlMappingError{"missing field `" + std::string(key) + "`", path_,
                                            position_of(table_->source())});
}

TomlMapped<TableView> TableView::structure(std::string_view key,
                                           std::string_view struct_name) const {
    auto node = required(key);
    if (!node) return std::unexpected(std::move(node).error());
    if (const auto* table = (*node)->as_table()) return TableView(*table, path_to(key));
    return std::unexpected(
        invalid_type(**node, "struct " + std::string(struct_name), path_to(key)));
}

TomlMapped<std::string> TableView::string(std::string_view key) const {
    auto node = required(key);
    if (!node) return std::unexpected(std::move(node).error());
    return string_of(**node, path_to(key));
}

TomlMapped<TomlTable> TableView::any_table(std::string_view key) const {
    auto node = required(key);
    if (!node) return std::unexpected(std::move(node).error());
    const auto* table = (*node)->as_table();
    if (!table) return std::unexpected(invalid_type(**node, "a map", path_to(key)));
    return std::get<TomlTable>(to_toml_value(*table).m_value);
}

TomlMapped<std::map<std::string, std::string>> TableView::string_table(std::string_view key) const {
    auto node = required(key);
    if (!node) return std::unexpected(std::move(node).error());
    const auto* table = (*node)->as_table();
    if (!table) return std::unexpected(invalid_type(**node, "a map", path_to(key)));
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : *table) {
        std::vector<std::string> at = path_to(key);
        at.emplace_back(name.str());
        auto text = string_of(value, std::move(at));
        if (!text) return std::unexpected(std::move(text).error());
        out.emplace(std::string(name.str()), *std::move(text));
    }
    return out;
}

TomlMapped<std::vector<std::vector<std::string>>> TableView::string_array_array(
    std::string_view key) const {
    auto node = required(key);
    if (!node) return std::unexpected(std::move(node).error());
    const auto* outer = (*node)->as_array();
    if (!outer) return std::unexpected(invalid_type(**node, "a sequence", path_to(key)));
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0; i < outer->size(); ++i) {
        std::vector<std::string> at = path_to(key);
        at.push_back(std::to_string(i));
        const toml::node& element = *outer->get(i);
        const auto* inner = element.as_array();
        if (!inner) return std::unexpected(invalid_type(element, "a sequence", std::move(at)));
        std::vector<std::string> group;
        for (std::size_t j = 0; j < inner->size(); ++j) {
            std::vector<std::string> inner_at = at;
            inner_at.push_back(std::to_string(j));
            auto text = string_of(*inner->get(j), std::move(inner_at));
            if (!text) return std::unexpected(std::move(text).error());
            group.push_back(*std::move(text));
        }
        out.push_back(std::move(group));
    }
    return out;
}

TomlValue to_toml_value(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string:
            return TomlValue{node.as_string()->get()};
        case toml::node_type::integer:
            return TomlValue{node.as_integer()->get()};
        case toml::node_type::floating_point:
            return TomlValue{node.as_floating_point()->get()};
        case toml::node_type::boolean:
            return TomlValue{node.as_boolean()->get()};
        case toml::node_type::array: {
            TomlArray array;
            for (const auto& element : *node.as_array()) array.push_back(to_toml_value(element));
            return TomlValue{std::move(array)};
        }
        case toml::node_type::table: {
            TomlTable table;
            for (const auto& [key, value] : *node.as_table())
                table.emplace(std::string(key.str()), to_toml_value(value));
            return TomlValue{std::move(table)};
        }
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time:
        case toml::node_type::none:
            break;
    }
    return TomlValue{TomlDateTime{date_time_text(node)}};
}

}  // namespace vudo_config_loader::toml_mapping
