# Rendering the program's SVG icon at build time, and packing the renders into icon
# files. Each function adds the custom command that makes its OUTPUT.
find_program(MIRELUNE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MIRELUNE_IMAGEMAGICK_CONVERT convert REQUIRED)
find_program(MIRELUNE_PNG2ICNS png2icns REQUIRED)

# mirelune_render_svg(SVG <svg> SIZE <pixels> OUTPUT <png>): a square PNG of the SVG.
function(mirelune_render_svg)
  cmake_parse_arguments(R "" "SVG;SIZE;OUTPUT" "" ${ARGN})
  get_filename_component(dir ${R_OUTPUT} DIRECTORY)
  add_custom_command(
    OUTPUT ${R_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${MIRELUNE_RSVG_CONVERT} --width=${R_SIZE} --height=${R_SIZE} --format=png --output=${R_OUTPUT} ${R_SVG}
    DEPENDS ${R_SVG}
    COMMENT "Rendering the icon at ${R_SIZE} x ${R_SIZE}"
    VERBATIM)
endfunction()

# mirelune_png_rgba(PNG <png> OUTPUT <file>): the image's pixels as raw RGBA bytes, 8 bits
# per channel, not premultiplied, rows from the top.
function(mirelune_png_rgba)
  cmake_parse_arguments(R "" "PNG;OUTPUT" "" ${ARGN})
  add_custom_command(
    OUTPUT ${R_OUTPUT}
    COMMAND ${MIRELUNE_IMAGEMAGICK_CONVERT} ${R_PNG} -depth 8 rgba:${R_OUTPUT}
    DEPENDS ${R_PNG}
    COMMENT "Reading the RGBA pixels of ${R_PNG}"
    VERBATIM)
endfunction()

# mirelune_icon_file(OUTPUT <icon.ico|icon.icns> PNGS <png>...): the renders packed into
# one Windows or macOS icon file.
function(mirelune_icon_file)
  cmake_parse_arguments(R "" "OUTPUT" "PNGS" ${ARGN})
  if(R_OUTPUT MATCHES "\\.icns$")
    set(pack ${MIRELUNE_PNG2ICNS} ${R_OUTPUT} ${R_PNGS})
  else()
    set(pack ${MIRELUNE_IMAGEMAGICK_CONVERT} ${R_PNGS} ${R_OUTPUT})
  endif()
  add_custom_command(
    OUTPUT ${R_OUTPUT}
    COMMAND ${pack}
    DEPENDS ${R_PNGS}
    COMMENT "Packing ${R_OUTPUT}"
    VERBATIM)
endfunction()
