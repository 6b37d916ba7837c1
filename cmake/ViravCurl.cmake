# libcurl in its two Debian builds, behind one set of headers (libcurl4-openssl-dev's).
#
# A static library that calls libcurl takes only the headers (virav_curl_headers); each
# deliverable links the build it runs with:
# - virav_curl_openssl, libcurl on OpenSSL, in our own processes (engine-host and its adapters,
#   test programs);
# - virav_curl_gnutls, libcurl on GnuTLS (package libcurl3-gnutls, linked by its file
#   libcurl-gnutls.so.4, which has no development link), in whatever Node loads: Node exports
#   its own OpenSSL symbols, and an OpenSSL libcurl loaded into Node binds part of its calls to
#   Node's copy, so a TLS transfer would run half in one OpenSSL and half in the other.
# Both builds have the same interface; the GnuTLS one's soname keeps it apart from the other.
find_package(CURL REQUIRED)
find_library(VIRAV_CURL_GNUTLS_LIBRARY NAMES libcurl-gnutls.so.4 REQUIRED)

add_library(virav_curl_headers INTERFACE)
target_include_directories(virav_curl_headers INTERFACE ${CURL_INCLUDE_DIRS})

add_library(virav_curl_openssl INTERFACE)
target_link_libraries(virav_curl_openssl INTERFACE virav_curl_headers CURL::libcurl)

add_library(virav_curl_gnutls INTERFACE)
target_link_libraries(virav_curl_gnutls INTERFACE virav_curl_headers
  "${VIRAV_CURL_GNUTLS_LIBRARY}")
