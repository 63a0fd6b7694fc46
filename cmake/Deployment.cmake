# Turns the deployment options into a generated header of compile-time constants.
set(MIRELUNE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
file(MAKE_DIRECTORY "${MIRELUNE_GENERATED_DIR}/mirelune")

# Endpoints become a C++ initializer list of string literals.
set(_endpoint_items "")
foreach(endpoint IN LISTS MIRELUNE_UPDATER_ENDPOINTS)
  string(REPLACE "\\" "\\\\" endpoint "${endpoint}")
  string(REPLACE "\"" "\\\"" endpoint "${endpoint}")
  string(APPEND _endpoint_items "    \"${endpoint}\",\n")
endforeach()
set(MIRELUNE_UPDATER_ENDPOINT_ITEMS "${_endpoint_items}")

if(MIRELUNE_UPDATER_PUBKEY STREQUAL "")
  file(READ "${CMAKE_SOURCE_DIR}/config/updater-pubkey.txt" MIRELUNE_UPDATER_PUBKEY)
  string(STRIP "${MIRELUNE_UPDATER_PUBKEY}" MIRELUNE_UPDATER_PUBKEY)
endif()

configure_file("${CMAKE_SOURCE_DIR}/cmake/deployment.hpp.in"
               "${MIRELUNE_GENERATED_DIR}/mirelune/deployment.hpp" @ONLY)
