# libcurl on OpenSSL (libcurl4-openssl-dev), for our own processes (engine-host and its plug-ins,
# test programs). A static library that calls libcurl takes only the headers (virav_curl_headers);
# each deliverable links the build (virav_curl_openssl). Nothing that Node loads links libcurl:
# Node exports its own OpenSSL symbols, and every libcurl of Debian maps OpenSSL's libcrypto (the
# GnuTLS build through libssh2), so a second OpenSSL would sit beside Node's; there the GnuTLS
# HTTP/1.1 client (library-data-gnutls-http) fetches instead.
find_package(CURL REQUIRED)

add_library(virav_curl_headers INTERFACE)
target_include_directories(virav_curl_headers INTERFACE ${CURL_INCLUDE_DIRS})

add_library(virav_curl_openssl INTERFACE)
target_link_libraries(virav_curl_openssl INTERFACE virav_curl_headers CURL::libcurl)
