# Deployment values become a generated header of compile-time constants, once they are
# checked: a value that would grant other hosts, leave the window's page without its grants
# or not fit the generated code stops the configuration.
include(${CMAKE_CURRENT_LIST_DIR}/DeploymentValues.cmake)

set(MIRELUNE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

if(MIRELUNE_UPDATER_PUBKEY STREQUAL "")
  file(READ "${CMAKE_SOURCE_DIR}/config/updater-pubkey.txt" MIRELUNE_UPDATER_PUBKEY)
  string(STRIP "${MIRELUNE_UPDATER_PUBKEY}" MIRELUNE_UPDATER_PUBKEY)
endif()

mirelune_check_deployment_values(
  DOMAIN "${MIRELUNE_SERVICE_DOMAIN}"
  SERVICE_URL "${MIRELUNE_SERVICE_URL}"
  PUBKEY "${MIRELUNE_UPDATER_PUBKEY}"
  ENDPOINTS "${MIRELUNE_UPDATER_ENDPOINTS}")

mirelune_deployment_header("${MIRELUNE_GENERATED_DIR}"
  SERVICE_URL "${MIRELUNE_SERVICE_URL}"
  PUBKEY "${MIRELUNE_UPDATER_PUBKEY}"
  ENDPOINTS "${MIRELUNE_UPDATER_ENDPOINTS}")
