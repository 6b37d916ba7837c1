# The standard library headers that the precompiled headers hold (PrecompiledHeaders.cmake; the
# fuzz build's own tree reads this file too).
#
# Only headers without static objects of their own (no <iostream>, whose initialiser would run in
# every file that includes it), without macros a file could need to set first, and without names
# that an unqualified call could find by argument-dependent lookup where the file itself does not
# include them (<filesystem> brings std::quoted in, which took over calls to our own `quoted`).
set(VIRAV_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <condition_variable> <coroutine> <cstddef> <cstdint>
  <cstring> <deque> <exception> <functional> <map> <memory> <mutex> <optional>
  <set> <span> <sstream> <stdexcept> <string> <string_view> <thread> <tuple> <type_traits>
  <unordered_map> <utility> <variant> <vector>)
