# Entry 60_0 (image requests as cached files, through the image-request library) and its test,
# which serves pictures with that library's loopback server.
target_sources(plugin-vidoz-adapter PRIVATE src/image_disk_path_from_request.cpp)
target_link_libraries(plugin-vidoz-adapter PRIVATE vudo_image_proto_buffer)

add_executable(plugin_vidoz_adapter_image_tests tests/vidoz_image_disk_path_test.cpp)
target_link_libraries(plugin_vidoz_adapter_image_tests PRIVATE vudo_base_proxy_stubs
  vudo_image_buffer vudo_google_proto_messages vudo_image_proto_buffer_test_support
  virav_test_support ${CMAKE_DL_LIBS} virav_leaving_test_main)
set_target_properties(plugin_vidoz_adapter_image_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${stage}")
add_dependencies(plugin_vidoz_adapter_image_tests plugin_vidoz_adapter_stage)
target_compile_definitions(plugin_vidoz_adapter_image_tests PRIVATE
  PLUGIN_FILE="$<TARGET_FILE_NAME:plugin-vidoz-adapter>" VIRAV_PROTOC="${VIRAV_PROTOC}"
  VIRAV_PROTO_ROOT="${PROJECT_SOURCE_DIR}/common-library-data/library-data-vudo-component-google-proto/proto")
gtest_discover_tests(plugin_vidoz_adapter_image_tests DISCOVERY_TIMEOUT 60)
