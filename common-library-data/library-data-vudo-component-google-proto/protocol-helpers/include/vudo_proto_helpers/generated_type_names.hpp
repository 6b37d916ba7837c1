#pragma once
// Full type names of the generated enums and oneof types (whose names the generator gives through
// TypeFacts rather than a member) for the framework's type-name facility, so that error texts
// about them, such as an absent oneof, name them as they name messages.

#include <string>

#include "vizuzaror_base/values/type_name.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace vizuzaror_base {

template <class T>
    requires(!requires { T::kFullTypeName; }) &&
            requires { ::vudo_google_proto::TypeFacts<T>::kFullTypeName; }
struct TypeNameOf<T> {
    static std::string full_name() {
        return std::string(::vudo_google_proto::TypeFacts<T>::kFullTypeName);
    }
};

}  // namespace vizuzaror_base
