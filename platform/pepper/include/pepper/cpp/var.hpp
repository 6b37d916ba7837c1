#pragma once
// A value exchanged with the page: undefined, null, a boolean, a 32-bit integer, a double or a
// UTF-8 text. Texts live in the browser and are held by reference count.

#include <cstdint>
#include <string>

#include "pepper/cpp/resource.hpp"
#include "pepper/pepper_abi.h"

namespace pp {

class Var {
  public:
    Var();
    Var(bool value);               // NOLINT: values convert freely
    Var(std::int32_t value);       // NOLINT
    Var(double value);             // NOLINT
    Var(const std::string& text);  // NOLINT
    Var(const char* text);         // NOLINT
    // A copy of a browser value, with a reference of its own.
    explicit Var(const PP_Var& var);
    Var(PassRef, const PP_Var& var) : var_(var) {}
    Var(const Var& other);
    Var(Var&& other) noexcept;
    Var& operator=(const Var& other);
    Var& operator=(Var&& other) noexcept;
    ~Var();

    bool is_undefined() const { return var_.type == PP_VARTYPE_UNDEFINED; }
    bool is_null() const { return var_.type == PP_VARTYPE_NULL; }
    bool is_bool() const { return var_.type == PP_VARTYPE_BOOL; }
    bool is_int() const { return var_.type == PP_VARTYPE_INT32; }
    bool is_double() const { return var_.type == PP_VARTYPE_DOUBLE; }
    bool is_string() const { return var_.type == PP_VARTYPE_STRING; }

    // The value, or 0 / false / "" for a variable of another type.
    bool AsBool() const;
    std::int32_t AsInt() const;
    double AsDouble() const;
    std::string AsString() const;

    const PP_Var& pp_var() const { return var_; }

  private:
    void Release();

    PP_Var var_;
};

}  // namespace pp
