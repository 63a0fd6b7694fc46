# The loopback update server fixture, for the updater tests and benchmarks.
include_guard(GLOBAL)

find_program(MIRELUNE_TEST_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)

set(_loopback_dir ${PROJECT_SOURCE_DIR}/tests/updater)
add_library(mirelune_updater_loopback STATIC ${_loopback_dir}/loopback_server.cpp)
target_include_directories(mirelune_updater_loopback PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(mirelune_updater_loopback PUBLIC mirelune_updater nlohmann_json::nlohmann_json)
if(TARGET mirelune_updater_test_support)
  target_link_libraries(mirelune_updater_loopback PUBLIC mirelune_updater_test_support)
else()
  target_sources(mirelune_updater_loopback PRIVATE ${_loopback_dir}/temp_folder.cpp ${_loopback_dir}/minisign_tool.cpp)
  target_link_libraries(mirelune_updater_loopback PUBLIC PkgConfig::SODIUM)
endif()
target_compile_definitions(mirelune_updater_loopback PRIVATE
  MIRELUNE_TEST_PYTHON="${MIRELUNE_TEST_PYTHON}"
  MIRELUNE_UPDATE_SERVER_SCRIPT="${_loopback_dir}/fixtures/update_server.py"
  MIRELUNE_UPDATE_SERVER_FIXTURES="${_loopback_dir}/fixtures")
mirelune_warnings(mirelune_updater_loopback)
