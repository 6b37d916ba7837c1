#pragma once
// Typed process-wide settings: each element type has one value per process, resolved on its first
// ask from the argument "--" + key + "=" + value, else a value text offered by the asking code,
// else the type's default, and stored in the process registry.
//
// An element type T derives from TraitContextElementShared<T> and provides:
//   static constexpr std::string_view kFullTypeName, kConsoleKey;
//   static std::optional<T> from_argument_value_string(std::string text);
//   std::string to_console_argument_value() const;
//   std::string debug_text(bool pretty) const;      // the compact or multi-line debug form
//   static std::vector<std::string> help_information();   // optional; empty by default
// and is default constructible (its default value).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

// One way of resolving an element: gives the value or an error saying why it gave none.
template <class T>
using ContextSharedMethod = std::function<CrateResult<T>()>;

namespace context_detail {

// The multi-line debug form of a list of texts.
std::string help_list_debug_text(const std::vector<std::string>& help);
// Entry texts of the two resolution methods and of the evaluation.
std::string console_input_error_entry(std::string_view value);
std::string help_available_entry(const std::vector<std::string>& help);
std::string input_value_empty_entry();
std::string input_value_not_valid_entry(std::string_view value);
std::string method_failed_entry(const CrateError& error);
void write_report(std::string_view full_type_name, const CrateError& errors,
                  std::string_view value_debug);

// One library's resolved cell of an element type: the registry it was resolved in and the
// element. Published once and never freed, so readers that loaded it may keep using it.
template <class T>
struct ResolvedCell {
    const GlobalRefUnion* registry;
    // Owns nothing: the registry keeps its elements for the life of the process, and a reader's
    // copy then touches no shared reference count.
    std::shared_ptr<T> element;
};

}  // namespace context_detail

template <class T>
struct TraitContextElementShared {
    static std::vector<std::string> help_information() { return {}; }

    // The process's value of T, resolved without a value input on the first ask.
    static std::shared_ptr<T> once_cell_element_arc_default() { return once_cell(std::nullopt); }

    // The process's value of T; the text is offered as value input when this is the first ask.
    static std::shared_ptr<T> once_cell_element_arc_with_value(std::string_view text) {
        return once_cell(std::string(text));
    }

    // "--" + key + "=" + the printed value: one argument for a child's command line.
    static std::string to_console_argument_key_value(const T& value) {
        return "--" + std::string(T::kConsoleKey) + "=" + value.to_console_argument_value();
    }

    static CrateResult<T> console_argument_method() {
        CrateError error;
        auto found = ProgramInput::filter_from_input_prefix(T::kConsoleKey);
        if (found) {
            std::optional<T> value = T::from_argument_value_string(*found);
            if (value) return std::move(*value);
            error = CrateError().str_back(context_detail::console_input_error_entry(*found));
        } else {
            error = std::move(found).error();
        }
        return std::unexpected(
            std::move(error).str_back(context_detail::help_available_entry(T::help_information())));
    }

    static CrateResult<T> value_input_method(const std::optional<std::string>& input) {
        if (!input)
            return std::unexpected(CrateError::from_str(context_detail::input_value_empty_entry()));
        std::optional<T> value = T::from_argument_value_string(*input);
        if (value) return std::move(*value);
        return std::unexpected(
            CrateError::from_str(context_detail::input_value_not_valid_entry(*input)));
    }

    // Tries the methods in order, takes the default when none gives a value, prints the report.
    static T method_or_default_type(std::vector<ContextSharedMethod<T>> methods) {
        CrateError errors;
        std::optional<T> value;
        for (auto& method : methods) {
            if (value) break;
            CrateResult<T> result = method();
            if (result) {
                value.emplace(std::move(*result));
            } else {
                errors =
                    std::move(errors).str_back(context_detail::method_failed_entry(result.error()));
            }
        }
        if (!value) value.emplace();
        context_detail::write_report(T::kFullTypeName, errors, value->debug_text(true));
        return std::move(*value);
    }

    static T from_console_argument_or_value_input(std::optional<std::string> input) {
        std::vector<ContextSharedMethod<T>> methods;
        methods.emplace_back([] { return console_argument_method(); });
        methods.emplace_back([input = std::move(input)] { return value_input_method(input); });
        return method_or_default_type(std::move(methods));
    }

  private:
    // Once resolved, a read is two atomic loads and no lock. Only the first resolution of the cell
    // in this library goes to the registry, and it holds no lock while the element's parser, its
    // report or any log write runs: the registry runs makers of one key at once and keeps the
    // first. A registry handed over later is resolved in anew.
    static std::shared_ptr<T> once_cell(std::optional<std::string> input) {
        static std::atomic<const context_detail::ResolvedCell<T>*> resolved{nullptr};
        const GlobalRefUnion* const registry = GlobalRefUnion::load_pointer();
        const context_detail::ResolvedCell<T>* cell = resolved.load(std::memory_order_acquire);
        if (cell && cell->registry == registry) return cell->element;
        const std::shared_ptr<T> element = GlobalRefSync::get_ref_sync_or_init<T>(
            [&] { return from_console_argument_or_value_input(input); });
        auto* made = new context_detail::ResolvedCell<T>{
            registry, std::shared_ptr<T>(std::shared_ptr<T>(), element.get())};
        // A cell of an earlier registry stays allocated: readers may hold it.
        if (!resolved.compare_exchange_strong(cell, made, std::memory_order_acq_rel,
                                              std::memory_order_acquire))
            delete made;
        return element;
    }
};

}  // namespace vizuzaror_base
