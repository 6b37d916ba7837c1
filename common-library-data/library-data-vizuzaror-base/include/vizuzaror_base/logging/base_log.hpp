#pragma once
// The logger of a library: it numbers each record with the four counters, drops the noise of
// outside libraries, renders the header line, the JSON block and the message, and hands the text
// to each of its sinks in turn.

#include <string>
#include <variant>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

// A sink's result as the slot's error texts name it.
template <>
struct TypeNameOf<CrateResult<void>> {
    static std::string full_name() {
        return "core::result::Result<" + full_type_name<std::monostate>() + ", " +
               full_type_name<CrateError>() + ">";
    }
};

// A sink: a callback slot that takes one rendered record.
using LogClosure = ClosureWrapper<std::string, CrateResult<void>>;

class BaseLog final : public TraitLog {
  public:
    // The logger with the sink appended at the end of its list.
    static BaseLog append_log_closure(BaseLog logger, LogClosure sink);

    // Always true: filtering is the facade's maximum level and the rules of `log`.
    bool enabled(const LogMetadata& metadata) const override;
    // Renders the record and passes it to every sink; a failing sink does not stop the others.
    void log(const LogRecord& record) const override;
    void flush() const override;

    const std::vector<LogClosure>& closures() const { return m_closures; }

  private:
    std::vector<LogClosure> m_closures;
};

}  // namespace vizuzaror_base
