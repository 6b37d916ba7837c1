#pragma once
// Whether a directory named by a record lies inside this work root's log directory, the only
// place a hand-over may send to the report plug-in: both paths are made canonical (links and
// ".." resolved) and compared component by component.

#include <string_view>

namespace sole_launch {

// True for the log directory itself and what lies below it; false for anything else and for a
// path that cannot be made canonical.
bool inside_work_root_log_directory(std::string_view directory);

}  // namespace sole_launch
