#pragma once
// The framework's one error type: an ordered chain of error objects, oldest first.

#include <compare>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vizuzaror_base {

// An element of an error chain: an immutable object with a debug and a display form.
class ErrorObject {
  public:
    virtual ~ErrorObject() = default;
    // The debug form, compact (one line) or detailed (multi-line).
    virtual std::string debug_text(bool detailed) const = 0;
    virtual std::string display_text(bool detailed) const { return debug_text(detailed); }
};

// One owned text; both of its forms are the bare text.
class StringError final : public ErrorObject {
  public:
    static StringError str(std::string_view text) { return StringError(std::string(text)); }
    explicit StringError(std::string text) : text_(std::move(text)) {}
    std::string debug_text(bool) const override { return text_; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

class CrateError final : public ErrorObject {
  public:
    CrateError() = default;
    // Same as from_str: an owned text converts to a one-element chain.
    CrateError(std::string text);  // NOLINT(google-explicit-constructor)
    static CrateError from_str(std::string_view text);

    // Appending operations take the chain over and hand back the extended chain.
    CrateError str_back(std::string_view text) &&;
    CrateError str_back(std::string_view text) const&;
    CrateError err_back(CrateError other) &&;
    CrateError err_back(CrateError other) const&;
    template <class E>
    CrateError push_back_err(E error) && {
        elements_.push_back(std::make_shared<const E>(std::move(error)));
        return std::move(*this);
    }

    std::string debug_text(bool detailed) const override;
    // "CrateError, n: [a, b]".
    std::string compact() const { return debug_text(false); }
    // The multi-line form printed where an error is swallowed.
    std::string detailed() const { return debug_text(true); }
    // Conversion to text gives the compact form.
    explicit operator std::string() const { return compact(); }

    // A negative 32-bit code that depends only on the chain's texts.
    std::int32_t to_signed_integer() const;

    std::size_t size() const { return elements_.size(); }
    const std::vector<std::shared_ptr<const ErrorObject>>& elements() const { return elements_; }

    friend bool operator==(const CrateError& a, const CrateError& b) {
        return a.detailed() == b.detailed();
    }
    friend std::strong_ordering operator<=>(const CrateError& a, const CrateError& b);

    static constexpr std::string_view kSourcePath =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_error_system::"
        "crate_error::CrateError";

  private:
    std::vector<std::shared_ptr<const ErrorObject>> elements_;
};

template <class T>
using CrateResult = std::expected<T, CrateError>;

// The position text of a source file and line: short_file_path, ":" and the line number.
std::string position_text(std::string_view file, unsigned line);

// At most the last three components of a source path, cleaned by ConsoleWriter::replaced_info.
std::string short_file_path(std::string_view path);

// short_file_path of the path, kept per thread for the paths it asked for lately: a position's
// path is mostly a literal of the calling code, so its text is worked out once, not per use.
const std::string& cached_short_file_path(std::string_view path);

}  // namespace vizuzaror_base

// Position text of the calling line, with the source path as the repository names it.
#define VIZ_POS() (::vizuzaror_base::position_text(__FILE__, __LINE__))
// Position text, ", " and a message.
#define VIZ_POS_MSG(msg) (VIZ_POS() + ", " + (msg))
// A new one-element chain that begins with the calling line's position and a message.
#define VIZ_ERR(msg) (::vizuzaror_base::CrateError::from_str(VIZ_POS_MSG(msg)))
