#include "pepper/cpp/var.hpp"

#include <cstring>
#include <utility>

#include "browser_tables.hpp"

namespace pp {

namespace {

PP_Var plain(PP_VarType type) {
    PP_Var var{};
    var.type = type;
    return var;
}

PP_Var text_var(const char* data, std::size_t length) {
    const PPB_Var* table = browser_tables().var;
    if (!table) return plain(PP_VARTYPE_UNDEFINED);
    return table->VarFromUtf8(data, static_cast<std::uint32_t>(length));
}

void add_ref(const PP_Var& var) {
    if (var.type == PP_VARTYPE_STRING && browser_tables().var) browser_tables().var->AddRef(var);
}

}  // namespace

Var::Var() : var_(plain(PP_VARTYPE_UNDEFINED)) {}

Var::Var(bool value) : var_(plain(PP_VARTYPE_BOOL)) {
    var_.value.as_bool = value ? PP_TRUE : PP_FALSE;
}

Var::Var(std::int32_t value) : var_(plain(PP_VARTYPE_INT32)) { var_.value.as_int = value; }

Var::Var(double value) : var_(plain(PP_VARTYPE_DOUBLE)) { var_.value.as_double = value; }

Var::Var(const std::string& text) : var_(text_var(text.data(), text.size())) {}

Var::Var(const char* text) : var_(text_var(text, text ? std::strlen(text) : 0)) {}

Var::Var(const PP_Var& var) : var_(var) { add_ref(var_); }

Var::Var(const Var& other) : Var(other.var_) {}

Var::Var(Var&& other) noexcept : var_(std::exchange(other.var_, plain(PP_VARTYPE_UNDEFINED))) {}

Var& Var::operator=(const Var& other) {
    if (this != &other) {
        Var copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Var& Var::operator=(Var&& other) noexcept {
    if (this != &other) {
        Release();
        var_ = std::exchange(other.var_, plain(PP_VARTYPE_UNDEFINED));
    }
    return *this;
}

Var::~Var() { Release(); }

void Var::Release() {
    if (var_.type == PP_VARTYPE_STRING && browser_tables().var) browser_tables().var->Release(var_);
    var_ = plain(PP_VARTYPE_UNDEFINED);
}

bool Var::AsBool() const { return is_bool() && var_.value.as_bool == PP_TRUE; }

std::int32_t Var::AsInt() const { return is_int() ? var_.value.as_int : 0; }

double Var::AsDouble() const { return is_double() ? var_.value.as_double : 0.0; }

std::string Var::AsString() const {
    if (!is_string() || !browser_tables().var) return {};
    std::uint32_t length = 0;
    const char* data = browser_tables().var->VarToUtf8(var_, &length);
    return data ? std::string(data, length) : std::string();
}

}  // namespace pp
