# Writes OUTPUT, a header that holds the text of INPUT as a raw string literal named
# k<CamelCaseName>Script in namespace lumen::js (NAME is the file's snake-case stem, with
# the folder inside js/ in front: page_api/image gives kPageApiImageScript).
# Run with cmake -P; the header is rewritten only when its text changes.
file(READ "${INPUT}" text)
string(FIND "${text}" ")lumenjs\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter )lumenjs\"")
endif()

string(REPLACE "/" "_" flat_name "${NAME}")
string(REPLACE "_" ";" words "${flat_name}")
set(camel "")
foreach(word IN LISTS words)
  string(SUBSTRING "${word}" 0 1 first)
  string(SUBSTRING "${word}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  string(APPEND camel "${first}${rest}")
endforeach()

set(header "// Generated from ${NAME}.js at build time.\n#pragma once\n\n#include <string_view>\n\n")
string(APPEND header "namespace lumen::js {\n\ninline constexpr std::string_view k${camel}Script = R\"lumenjs(")
string(APPEND header "${text}")
string(APPEND header ")lumenjs\";\n\n}  // namespace lumen::js\n")
file(WRITE "${OUTPUT}.new" "${header}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
