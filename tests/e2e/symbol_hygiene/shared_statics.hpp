#pragma once
// Statics that every library including this header would share if symbols leaked between them.

namespace hygiene {

inline int& function_local_counter() {
    static int counter = 0;
    return counter;
}

template <class T>
struct TemplateSlot {
    static inline int value = 0;
};

}  // namespace hygiene
