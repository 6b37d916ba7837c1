#pragma once
// The preprocessor steps that expand the rows of command_wrapper_table.def: a for-each over a
// row's alternatives (up to ten), with and without commas, each step given the wrapper's name.

// clang-format off
#define VUDO_BRIDGE_UNPAREN(...) __VA_ARGS__
#define VUDO_BRIDGE_CAT(a, b) VUDO_BRIDGE_CAT_(a, b)
#define VUDO_BRIDGE_CAT_(a, b) a##b
#define VUDO_BRIDGE_STR(x) VUDO_BRIDGE_STR_(x)
#define VUDO_BRIDGE_STR_(x) #x
#define VUDO_BRIDGE_COUNT(...) \
    VUDO_BRIDGE_COUNT_(__VA_ARGS__, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define VUDO_BRIDGE_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, n, ...) n

// m(wrapper, (alternative...)) for each alternative, one after the other.
#define VUDO_BRIDGE_EACH(m, w, ...) VUDO_BRIDGE_CAT(VUDO_BRIDGE_EACH_, VUDO_BRIDGE_COUNT(__VA_ARGS__))(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_1(m, w, x) m(w, x)
#define VUDO_BRIDGE_EACH_2(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_1(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_3(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_2(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_4(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_3(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_5(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_4(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_6(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_5(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_7(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_6(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_8(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_7(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_9(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_8(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_EACH_10(m, w, x, ...) m(w, x) VUDO_BRIDGE_EACH_9(m, w, __VA_ARGS__)

// The same separated by commas.
#define VUDO_BRIDGE_LIST(m, w, ...) VUDO_BRIDGE_CAT(VUDO_BRIDGE_LIST_, VUDO_BRIDGE_COUNT(__VA_ARGS__))(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_1(m, w, x) m(w, x)
#define VUDO_BRIDGE_LIST_2(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_1(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_3(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_2(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_4(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_3(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_5(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_4(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_6(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_5(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_7(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_6(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_8(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_7(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_9(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_8(m, w, __VA_ARGS__)
#define VUDO_BRIDGE_LIST_10(m, w, x, ...) m(w, x), VUDO_BRIDGE_LIST_9(m, w, __VA_ARGS__)

// Calls m(wrapper, name, field, payload[, envelope]) with the alternative's parts.
#define VUDO_BRIDGE_APPLY(m, w, alt) VUDO_BRIDGE_APPLY_(m, w, VUDO_BRIDGE_UNPAREN alt)
#define VUDO_BRIDGE_APPLY_(m, ...) m(__VA_ARGS__)
// clang-format on
