# Gives the two file-local tables that every protoc source names alike (`schemas` and
# `file_default_instances`) a name of their own file in each of SOURCES (separated by "|"; named
# by their path below BASE, so that a clone elsewhere generates the same text), so that the
# sources compile in unity batches: a batch of eight compiles in a third of the time of its files
# alone.
string(REPLACE "|" ";" sources "${SOURCES}")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  file(RELATIVE_PATH relative "${BASE}" "${source}")
  string(MAKE_C_IDENTIFIER "${relative}" file_id)
  string(REGEX REPLACE "([^A-Za-z0-9_])(schemas|file_default_instances)([^A-Za-z0-9_])"
    "\\1\\2_${file_id}\\3" text "${text}")
  file(WRITE "${source}" "${text}")
endforeach()
