// The palette in declaration order.

#include "radeviva_image_matrix/image_color_value.hpp"

namespace radeviva_image_matrix {

// Returns the palette as a list written out by hand, from Transparent to MidGray, so a colour
// added to the enum must be added here too.
std::vector<ImageColorValue> ImageColorValueMethod::default_enum_vector() {
    using C = ImageColorValue;
    return {C::Transparent, C::White,   C::Black,    C::Gray,    C::Red,       C::Amber, C::Cyan,
            C::Blue,        C::Green,   C::Yellow,   C::Magenta, C::LightGray, C::Coral, C::Olive,
            C::Khaki,       C::SkyBlue, C::Lavender, C::Teal,    C::MidGray};
}

}  // namespace radeviva_image_matrix
