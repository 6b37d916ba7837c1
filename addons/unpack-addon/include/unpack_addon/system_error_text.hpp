#pragma once
// The system's text of an error number as the add-on reports it: the description, a blank and
// "(os error N)", as in "No such file or directory (os error 2)".

#include <string>

namespace unpack_addon {

std::string system_error_text(int error);

}  // namespace unpack_addon
