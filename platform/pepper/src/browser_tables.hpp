#pragma once
// The browser tables of the process's module, for the wrapper classes: a table is null when no
// module is initialised or the browser has no table of that name.

#include "pepper/cpp/module.hpp"

namespace pp {

inline const BrowserInterfaces& browser_tables() {
    static const BrowserInterfaces none;
    const Module* module = Module::Get();
    return module ? module->browser() : none;
}

}  // namespace pp
