#pragma once
// Full type names of the shared handle and the shared callable, in the design's spelling, for the
// registry's keys and the wrappers' error texts.

#include <functional>
#include <memory>
#include <string>

#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

template <class T>
struct TypeNameOf<std::shared_ptr<T>> {
    static std::string full_name() { return "alloc::sync::Arc<" + full_type_name<T>() + ">"; }
};

template <class O, class I>
struct TypeNameOf<std::function<O(I)>> {
    static std::string full_name() {
        return "dyn core::ops::function::Fn(" + full_type_name<I>() + ") -> " +
               full_type_name<O>() + " + core::marker::Send + core::marker::Sync";
    }
};

}  // namespace vizuzaror_base
