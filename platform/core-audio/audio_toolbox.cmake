# The audio units and graphs on the stand-in's devices, built into core_audio. The Varispeed unit
# resamples with libsoxr's variable-rate resampler.
find_library(VIRAV_SOXR_LIBRARY soxr REQUIRED)
find_path(VIRAV_SOXR_INCLUDE_DIR soxr.h REQUIRED)

target_sources(core_audio PRIVATE
  src/toolbox/frame_formats.cpp src/toolbox/audio_unit.cpp src/toolbox/io_unit.cpp
  src/toolbox/varispeed_unit.cpp src/toolbox/components.cpp src/toolbox/au_graph.cpp
  src/toolbox/toolbox_calls.cpp)
target_include_directories(core_audio PRIVATE "${VIRAV_SOXR_INCLUDE_DIR}")
target_link_libraries(core_audio PRIVATE "${VIRAV_SOXR_LIBRARY}")

add_executable(audio_toolbox_tests tests/toolbox/audio_units_test.cpp tests/toolbox/au_graph_test.cpp)
target_link_libraries(audio_toolbox_tests PRIVATE core_audio virav_test_support GTest::gtest_main
  Threads::Threads)
target_include_directories(audio_toolbox_tests PRIVATE tests)
gtest_discover_tests(audio_toolbox_tests DISCOVERY_TIMEOUT 60)
