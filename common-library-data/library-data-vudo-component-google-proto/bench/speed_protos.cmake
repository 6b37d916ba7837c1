# Copies the schema files FROM/<each of PROTOS> to TO/ without their optimize_for option, so that
# protoc generates libprotobuf's fastest classes (SPEED) of the same schema.
foreach(proto IN LISTS PROTOS)
  file(READ "${FROM}/${proto}" text)
  string(REGEX REPLACE "option optimize_for = [A-Z_]+;\n" "" text "${text}")
  file(WRITE "${TO}/${proto}.tmp" "${text}")
  file(COPY_FILE "${TO}/${proto}.tmp" "${TO}/${proto}" ONLY_IF_DIFFERENT)
  file(REMOVE "${TO}/${proto}.tmp")
endforeach()
