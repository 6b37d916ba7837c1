// The text cleaning of records and position texts, in a unit of its own: the error chain needs
// it without the rest of the logger.
#include "text_replace.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

using detail::replace_all;

std::string ConsoleWriter::replaced_info(std::string text) {
    replace_all(text, "tavel-", "");
    replace_all(text, "tavel_", "");
    replace_all(text, kAsyncRuntimeWord, "async");
    replace_all(text, "library-data-", "");
    return text;
}

}  // namespace vizuzaror_base
