# Writes OUTPUT, a C++ source that defines the bytes of INPUT as the constant array
# NAME (a qualified name, "ns::kName") declared in HEADER. Run with cmake -P.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR count "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
string(REGEX MATCH "^(.*)::([^:]+)$" matched "${NAME}")
set(space "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
file(WRITE "${OUTPUT}"
  "// Generated from ${input_name} at build time; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${space} {\n\n"
  "constinit const std::array<std::uint8_t, ${count}> ${name} = {\n    ${bytes}\n};\n\n"
  "}  // namespace ${space}\n")
