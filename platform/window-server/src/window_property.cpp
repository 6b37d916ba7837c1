/*
 * Reads window properties of any length and turns text properties into UTF-8. read_property
 * gathers the parts into bytes or items, depending on the format the server reports.
 * read_text_property builds on it and picks a conversion by the property's type.
 */
#include "window_property.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace window_server {

std::optional<WindowProperty> read_property(Connection& connection, Window window, Atom name) {
    Display* display = connection.display();
    WindowProperty property;
    // A read of any length: the server says how much is left after the first part.
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        const int status =
            XGetWindowProperty(display, window, name, offset, 1 << 16, False, AnyPropertyType,
                               &type, &format, &count, &left, &data);
        const bool answered = connection.settle() && status == Success;
        // A type of None is how the server says that the window has no such property.
        if (!answered || type == None) {
            if (data) XFree(data);
            return std::nullopt;
        }
        property.type = type;
        property.format = format;
        if (format == 8) {
            property.bytes.insert(property.bytes.end(), data, data + count);
            // Four bytes make one unit: a full part of 262144 bytes moves the offset by 65536.
            offset += static_cast<long>(count / 4);
        } else if (format == 16) {
            const auto* shorts = reinterpret_cast<const short*>(data);
            for (unsigned long i = 0; i < count; ++i)
                property.items.push_back(static_cast<unsigned short>(shorts[i]));
            offset += static_cast<long>(count / 2);
        } else {
            // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, so they
            // cannot be read as 32-bit integers.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            property.items.insert(property.items.end(), longs, longs + count);
            offset += static_cast<long>(count);
        }
        if (data) XFree(data);
        // A part without items would not move the offset, so it ends the loop too.
        if (left == 0 || count == 0) return property;
    }
}

std::string latin1_to_utf8(const unsigned char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Latin-1 values equal their code points, so two bytes are enough: 0xE9 becomes 0xC3
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> read_text_property(Connection& connection, Window window, Atom name) {
    std::optional<WindowProperty> property = read_property(connection, window, name);
    if (!property) return std::nullopt;
    // Properties that are not made of bytes also give "", not nothing.
    if (property->format != 8 || property->bytes.empty()) return std::string();
    const auto& bytes = property->bytes;
    Display* display = connection.display();
    if (property->type == XInternAtom(display, "UTF8_STRING", False))
        return std::string(bytes.begin(), bytes.end());
    if (property->type == XA_STRING) return latin1_to_utf8(bytes.data(), bytes.size());
    XTextProperty text{const_cast<unsigned char*>(bytes.data()), property->type, 8, bytes.size()};
    char** list = nullptr;
    int count = 0;
    // Only negative results are errors; a positive one counts characters that could not be
    // converted, and the text is still used.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) < Success || !list)
        return std::string();
    std::string joined;
    // The property may hold several null-separated texts; they are joined with nothing between
    // them.
    for (int i = 0; i < count; ++i) joined += list[i];
    XFreeStringList(list);
    return joined;
}

}  // namespace window_server
