# Deployment values become a generated header of compile-time constants.
set(MIRELUNE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

if(MIRELUNE_UPDATER_PUBKEY STREQUAL "")
  file(READ "${CMAKE_SOURCE_DIR}/config/updater-pubkey.txt" MIRELUNE_UPDATER_PUBKEY)
  string(STRIP "${MIRELUNE_UPDATER_PUBKEY}" MIRELUNE_UPDATER_PUBKEY)
endif()

# mirelune_deployment_header(<dir> SERVICE_URL <url> PUBKEY <base64> ENDPOINTS <list>):
# writes <dir>/mirelune/deployment.hpp. The service domain is the build's own.
function(mirelune_deployment_header dir)
  cmake_parse_arguments(D "" "SERVICE_URL;PUBKEY" "ENDPOINTS" ${ARGN})
  set(items "")
  foreach(endpoint IN LISTS D_ENDPOINTS)
    string(REPLACE "\\" "\\\\" endpoint "${endpoint}")
    string(REPLACE "\"" "\\\"" endpoint "${endpoint}")
    string(APPEND items "    \"${endpoint}\",\n")
  endforeach()
  set(MIRELUNE_SERVICE_URL "${D_SERVICE_URL}")
  set(MIRELUNE_UPDATER_PUBKEY "${D_PUBKEY}")
  set(MIRELUNE_UPDATER_ENDPOINT_ITEMS "${items}")
  file(MAKE_DIRECTORY "${dir}/mirelune")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/deployment.hpp.in" "${dir}/mirelune/deployment.hpp" @ONLY)
endfunction()

mirelune_deployment_header("${MIRELUNE_GENERATED_DIR}"
  SERVICE_URL "${MIRELUNE_SERVICE_URL}"
  PUBKEY "${MIRELUNE_UPDATER_PUBKEY}"
  ENDPOINTS "${MIRELUNE_UPDATER_ENDPOINTS}")
