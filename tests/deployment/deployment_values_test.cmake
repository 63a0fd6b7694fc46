# The checks of the deployment values and the generated header, run as a script:
#   cmake -DMODULE=<cmake/DeploymentValues.cmake> -DCXX=<compiler> -DWORK=<dir> -P <this file>
cmake_minimum_required(VERSION 3.25)
include(${MODULE})

set(failures 0)
macro(fail text)
  message(WARNING "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# refused(<check> <expected text> <value> [<domain>]): the check names a problem of the value
# that holds the text.
function(refused check expected value)
  cmake_language(CALL ${check} problem "${value}" ${ARGN})
  string(FIND "${problem}" "${expected}" at)
  if(at EQUAL -1)
    fail("${check}([${value}] ${ARGN}): expected a problem with [${expected}], got [${problem}]")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# accepted(<check> <value> [<domain>]): the check finds no problem.
function(accepted check value)
  cmake_language(CALL ${check} problem "${value}" ${ARGN})
  if(NOT problem STREQUAL "")
    fail("${check}([${value}] ${ARGN}): expected no problem, got [${problem}]")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# --- The domain: a plain host name of at least two labels ---------------------------------
foreach(domain "*" "com" "x.com:8443" "x.com/p" "" ".mirelune.com" "mirelune..com" "mirelune.com." "*.mirelune.com"
               "mire lune.com" "mire_lune.com" "bücher.example" "mirelune.123" "10.0.0.1")
  refused(mirelune_service_domain_problem "MIRELUNE_SERVICE_DOMAIN \"${domain}\" is not a plain host name" "${domain}")
endforeach()
refused(mirelune_service_domain_problem "a single label" "com")
refused(mirelune_service_domain_problem "an empty label" "mirelune..com")
refused(mirelune_service_domain_problem "other than letters, digits, hyphens" "x.com:8443")
foreach(domain "mirelune.com" "my-service.example.co.uk" "Mirelune.COM" "xn--bcher-kva.example" "3com.example")
  accepted(mirelune_service_domain_problem "${domain}")
endforeach()

# --- The service URL: a page the grants cover, or the asset origin -------------------------
foreach(url "https://mirelune.com/" "http://app.mirelune.com/" "https://app.mirelune.com.evil.example/"
            "https://evil.example/app.mirelune.com" "https://evil.example\\@app.mirelune.com/"
            "https://app.mirelune.com@evil.example/" "https://.mirelune.com/" "https://a..b.mirelune.com/"
            "https://exa mple.com/" "https://appmirelune.com/" "https://app.mirelune.com.:443/"
            "https://app%2Emirelune.com/" "https:app.mirelune.com" "https:///app.mirelune.com/"
            "wss://app.mirelune.com/" "ipc://localhost/" "lumen://localhost.evil.example/"
            "lumen://LOCALHOST/" "lumen://user@localhost/" "https://app.mirelune.com:99999/"
            "https://app.mirelune.com/\n" "")
  refused(mirelune_service_url_problem "MIRELUNE_SERVICE_URL \"${url}\"" "${url}" "mirelune.com")
endforeach()
refused(mirelune_service_url_problem "is not a sub-domain of MIRELUNE_SERVICE_DOMAIN \"mirelune.com\""
        "https://mirelune.com/" "mirelune.com")
refused(mirelune_service_url_problem "control character" "https://app.mirelune.com/a\tb" "mirelune.com")
foreach(url "https://app.mirelune.com/" "https://a.b.mirelune.com:8443/chat?q=1#x" "https://user:pw@app.mirelune.com/"
            "HTTPS://APP.Mirelune.COM/" "https://app.mirelune.com" "https://app.mirelune.com?x" "https://app.mirelune.com:/"
            "https://app.mirelune.com/a\"b\\c" "lumen://localhost/" "lumen://localhost" "lumen://localhost/index.html")
  accepted(mirelune_service_url_problem "${url}" "mirelune.com")
endforeach()
accepted(mirelune_service_url_problem "https://app.example.org/" "Example.ORG")

# --- The updater's values -----------------------------------------------------------------
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../config/updater-pubkey.txt shipped_pubkey)
string(STRIP "${shipped_pubkey}" shipped_pubkey)
accepted(mirelune_updater_pubkey_problem "${shipped_pubkey}")
foreach(pubkey "" "abc" "ab\"c" "abc=d===" "YWJj\n")
  refused(mirelune_updater_pubkey_problem "MIRELUNE_UPDATER_PUBKEY \"${pubkey}\" is not base64 text" "${pubkey}")
endforeach()
refused(mirelune_updater_endpoint_problem "the endpoint \"https://u.example/\nx\" holds a control character"
        "https://u.example/\nx")
accepted(mirelune_updater_endpoint_problem "https://u.example/{{target}}/\"q\\")

# --- The generated header: texts with quotes and backslashes stay the values -------------
file(REMOVE_RECURSE ${WORK})
mirelune_deployment_header(${WORK}
  SERVICE_URL "https://app.mirelune.com/a\"b\\c\\\"d" PUBKEY "${shipped_pubkey}" DOMAIN "mirelune.com"
  ENDPOINTS "https://u.example/\"x\"" "https://v.example/\\")
file(WRITE ${WORK}/check.cpp [=[
#include "mirelune/deployment.hpp"
using namespace mirelune::deployment;
static_assert(kServiceUrl == R"(https://app.mirelune.com/a"b\c\"d)");
static_assert(kServiceDomain == "mirelune.com");
static_assert(kUpdaterEndpointCount == 2);
static_assert(kUpdaterEndpoints[0] == R"(https://u.example/"x")");
static_assert(kUpdaterEndpoints[1] == R"(https://v.example/\)");
]=])
string(APPEND check_source "static_assert(kUpdaterPubkey == \"${shipped_pubkey}\");\n")
file(APPEND ${WORK}/check.cpp "${check_source}")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK} ${WORK}/check.cpp
                RESULT_VARIABLE compiled ERROR_VARIABLE diagnostics TIMEOUT 60)
if(NOT compiled EQUAL 0)
  fail("the generated header does not hold the values: ${diagnostics}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failed")
endif()
