# Checks of the deployment values and the generated header that carries them. Functions
# only, so that a script (cmake -P) can use them too.

set(MIRELUNE_DEPLOYMENT_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/deployment.hpp.in")

# The scheme and host of the asset origin, where the window can open the starter page.
set(MIRELUNE_ASSET_ORIGIN "lumen://localhost")

# Sets <out> to "holds a control character" when <text> does, or to "": a control character
# has no place in a deployment value.
function(_mirelune_control_character_problem out text)
  set(controls "")
  foreach(code RANGE 1 31)
    string(ASCII ${code} character)
    string(APPEND controls "${character}")
  endforeach()
  string(ASCII 127 delete)
  if(text MATCHES "[${controls}${delete}]")
    set(${out} "holds a control character" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Sets <out> to why <host> is not plain labels (letters, digits and hyphens) between dots,
# or to "".
function(_mirelune_label_problem out host)
  set(problem "")
  if(host STREQUAL "")
    set(problem "it is empty")
  elseif(host MATCHES "^\\.|\\.\\.|\\.$")
    set(problem "it has an empty label")
  elseif(NOT host MATCHES "^[A-Za-z0-9.-]+$")
    set(problem "it holds a character other than letters, digits, hyphens and the dots between labels")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# mirelune_service_domain_problem(<out> <domain>): why <domain> is not a plain host name of
# at least two labels, or "".
function(mirelune_service_domain_problem out domain)
  _mirelune_label_problem(problem "${domain}")
  if(problem STREQUAL "" AND NOT domain MATCHES "\\.")
    set(problem "it has a single label")
  elseif(problem STREQUAL "" AND domain MATCHES "\\.[0-9]+$")
    # A host whose last label is a number is read as an IPv4 address.
    set(problem "its last label is a number")
  endif()
  if(NOT problem STREQUAL "")
    set(problem "MIRELUNE_SERVICE_DOMAIN \"${domain}\" is not a plain host name of at least two labels: ${problem}")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# mirelune_service_url_problem(<out> <url> <domain>): why the window's <url> is neither a page
# that the grants cover (https, on a sub-domain of <domain>, whose host is plain labels) nor
# the asset origin, or "". Only such plain forms are taken: what the URL parser would rewrite
# (percent-encoded or non-ASCII hosts, backslashes, missing slashes) is refused too.
function(mirelune_service_url_problem out url domain)
  set(prefix "MIRELUNE_SERVICE_URL \"${url}\"")
  _mirelune_control_character_problem(problem "${url}")
  if(NOT problem STREQUAL "")
    set(${out} "${prefix} ${problem}" PARENT_SCOPE)
    return()
  endif()
  if("${url}" STREQUAL "${MIRELUNE_ASSET_ORIGIN}" OR url MATCHES "^${MIRELUNE_ASSET_ORIGIN}[/?#]")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # The URL parser writes scheme and host in lower case.
  string(TOLOWER "${url}" lowered)
  string(TOLOWER "${domain}" domain)
  if(NOT lowered MATCHES "^https://([^/?#\\\\]*)([/?#].*)?$")
    set(${out} "${prefix} is neither an https address of the form https://host/... nor the asset origin ${MIRELUNE_ASSET_ORIGIN}/" PARENT_SCOPE)
    return()
  endif()
  set(host "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^.*@" "" host "${host}")
  if(host MATCHES "^(.*):([0-9]*)$")
    set(host "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_2 GREATER 65535)
      set(${out} "${prefix} has a port above 65535" PARENT_SCOPE)
      return()
    endif()
  endif()
  _mirelune_label_problem(problem "${host}")
  # With plain labels, a host that ends in the dot and the domain and is longer than them
  # is a sub-domain.
  string(LENGTH "${host}" host_length)
  string(LENGTH ".${domain}" suffix_length)
  set(tail "")
  if(host_length GREATER suffix_length)
    math(EXPR start "${host_length} - ${suffix_length}")
    string(SUBSTRING "${host}" ${start} -1 tail)
  endif()
  if(NOT problem STREQUAL "")
    set(${out} "${prefix} has no plain host name (${problem}), so no grant would cover it" PARENT_SCOPE)
  elseif(NOT tail STREQUAL ".${domain}")
    set(${out} "${prefix}: its host \"${host}\" is not a sub-domain of MIRELUNE_SERVICE_DOMAIN \"${domain}\", so no grant would cover its pages" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# mirelune_updater_pubkey_problem(<out> <pubkey>): why <pubkey> is not base64 text, or "".
function(mirelune_updater_pubkey_problem out pubkey)
  string(LENGTH "${pubkey}" length)
  math(EXPR remainder "${length} % 4")
  if(pubkey STREQUAL "" OR NOT pubkey MATCHES "^[A-Za-z0-9+/]*=?=?$" OR NOT remainder EQUAL 0)
    set(${out} "MIRELUNE_UPDATER_PUBKEY \"${pubkey}\" is not base64 text" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# mirelune_updater_endpoint_problem(<out> <endpoint>): why <endpoint> cannot go into the
# program, or "". Its address is the updater's to judge when it runs.
function(mirelune_updater_endpoint_problem out endpoint)
  _mirelune_control_character_problem(problem "${endpoint}")
  if(NOT problem STREQUAL "")
    set(${out} "MIRELUNE_UPDATER_ENDPOINTS: the endpoint \"${endpoint}\" ${problem}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# mirelune_check_deployment_values(DOMAIN <d> SERVICE_URL <u> PUBKEY <k> ENDPOINTS <list>):
# stops the configuration with every problem of the values.
function(mirelune_check_deployment_values)
  cmake_parse_arguments(D "" "DOMAIN;SERVICE_URL;PUBKEY" "ENDPOINTS" ${ARGN})
  set(problems "")
  mirelune_service_domain_problem(problem "${D_DOMAIN}")
  if(problem STREQUAL "")
    mirelune_service_url_problem(problem "${D_SERVICE_URL}" "${D_DOMAIN}")
  endif()
  string(APPEND problems "${problem}\n")
  mirelune_updater_pubkey_problem(problem "${D_PUBKEY}")
  string(APPEND problems "${problem}\n")
  foreach(endpoint IN LISTS D_ENDPOINTS)
    mirelune_updater_endpoint_problem(problem "${endpoint}")
    string(APPEND problems "${problem}\n")
  endforeach()
  string(STRIP "${problems}" problems)
  string(REGEX REPLACE "\n+" "\n" problems "${problems}")
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${problems}")
  endif()
endfunction()

# mirelune_cxx_string_text(<out> <text>): <text> as it stands between the quotes of a C++
# string literal.
function(mirelune_cxx_string_text out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# mirelune_deployment_header(<dir> SERVICE_URL <url> PUBKEY <base64> ENDPOINTS <list>
# [DOMAIN <domain>]): writes <dir>/mirelune/deployment.hpp. The domain is by default the
# build's own, MIRELUNE_SERVICE_DOMAIN.
function(mirelune_deployment_header dir)
  cmake_parse_arguments(D "" "SERVICE_URL;PUBKEY;DOMAIN" "ENDPOINTS" ${ARGN})
  if(NOT DEFINED D_DOMAIN)
    set(D_DOMAIN "${MIRELUNE_SERVICE_DOMAIN}")
  endif()
  set(items "")
  foreach(endpoint IN LISTS D_ENDPOINTS)
    mirelune_cxx_string_text(endpoint "${endpoint}")
    string(APPEND items "    \"${endpoint}\",\n")
  endforeach()
  mirelune_cxx_string_text(MIRELUNE_SERVICE_URL "${D_SERVICE_URL}")
  mirelune_cxx_string_text(MIRELUNE_SERVICE_DOMAIN "${D_DOMAIN}")
  mirelune_cxx_string_text(MIRELUNE_UPDATER_PUBKEY "${D_PUBKEY}")
  set(MIRELUNE_UPDATER_ENDPOINT_ITEMS "${items}")
  file(MAKE_DIRECTORY "${dir}/mirelune")
  configure_file("${MIRELUNE_DEPLOYMENT_TEMPLATE}" "${dir}/mirelune/deployment.hpp" @ONLY)
endfunction()
