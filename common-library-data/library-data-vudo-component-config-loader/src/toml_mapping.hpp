#pragma once
// Reading a TOML document into the loaders' fixed structures: every listed key is required and
// has no default, other keys are skipped unseen. The errors are the TOML reader's (a syntax
// error) or the mapping's: an invalid type names the kind found and the kind expected, a missing
// field names the key; each carries the key path and the position of the value it is about.

#include <toml++/toml.h>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_config_loader/toml_config_system/toml_value.hpp"

namespace vudo_config_loader::toml_mapping {

struct TomlMappingError {
    std::string m_message;
    std::vector<std::string> m_key;
    // Line and column, from 1, when the reader knows them.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> m_position;

    // "TomlError { message: ..., key: [...], position: Some((line, column)) }".
    std::string debug_text(bool pretty) const;
};

template <class T>
using TomlMapped = std::expected<T, TomlMappingError>;

// The document, or the reader's syntax error.
TomlMapped<toml::table> parse_document(std::string_view text);

// One table of the document and the keys that lead to it.
class TableView {
  public:
    TableView(const toml::table& table, std::vector<std::string> path)
        : table_(&table), path_(std::move(path)) {}

    // The listed key's table, mapped as a structure ("struct " and its name in errors).
    TomlMapped<TableView> structure(std::string_view key, std::string_view struct_name) const;
    TomlMapped<std::string> string(std::string_view key) const;
    // A table of any keys whose values keep their kinds.
    TomlMapped<TomlTable> any_table(std::string_view key) const;
    // A table whose values are all strings.
    TomlMapped<std::map<std::string, std::string>> string_table(std::string_view key) const;
    // An array whose elements are arrays of strings.
    TomlMapped<std::vector<std::vector<std::string>>> string_array_array(
        std::string_view key) const;

  private:
    // The node of a listed key; a missing key is a missing-field error.
    TomlMapped<const toml::node*> required(std::string_view key) const;
    std::vector<std::string> path_to(std::string_view key) const;

    const toml::table* table_;
    std::vector<std::string> path_;
};

// The node's value with its kind.
TomlValue to_toml_value(const toml::node& node);

// The document read and mapped onto T; a syntax or mapping error is one text: the loader's
// position (its VIZ_POS()), ", " and the TOML error's multi-line debug form.
template <class T>
vizuzaror_base::CrateResult<T> read_document(std::string_view text,
                                             TomlMapped<T> (*map)(const toml::table&),
                                             const std::string& position) {
    auto document = parse_document(text);
    auto mapped = document ? map(*document) : TomlMapped<T>(std::unexpected(document.error()));
    if (!mapped)
        return std::unexpected(vizuzaror_base::CrateError::from_str(
            position + ", " + mapped.error().debug_text(true)));
    return *std::move(mapped);
}

}  // namespace vudo_config_loader::toml_mapping
