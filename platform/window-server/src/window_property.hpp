#pragma once
// Reading the properties of a window that the window list describes.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "window_server/connection.hpp"

namespace window_server {

struct WindowProperty {
    Atom type = None;
    int format = 0;
    // Bytes for format 8; for formats 16 and 32 one element per item, as Xlib gives them.
    std::vector<unsigned char> bytes;
    std::vector<unsigned long> items;
};

// The whole property; nothing when the window has no such property or the server refuses.
std::optional<WindowProperty> read_property(Connection& connection, Window window, Atom name);

// A text property in UTF-8: UTF8_STRING as it stands, STRING from Latin-1, any other encoding
// through Xlib's converter; "" for a property set empty.
std::optional<std::string> read_text_property(Connection& connection, Window window, Atom name);

// Latin-1 bytes (STRING) as UTF-8.
std::string latin1_to_utf8(const unsigned char* text, std::size_t length);

}  // namespace window_server
