# icons.cmake: the client's icons ":/ico/<name>.png", made at build time from the
# readable sources resources/icons/*.xpm.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB r4_icon_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/icons/*.xpm")
list(SORT r4_icon_sources)
set(r4_ico_outdir "${CMAKE_CURRENT_BINARY_DIR}/icons")
file(MAKE_DIRECTORY "${r4_ico_outdir}")
set(r4_ico_body "")
set(r4_ico_pngs "")
foreach(src IN LISTS r4_icon_sources)
    get_filename_component(name "${src}" NAME_WE)
    set(png "${r4_ico_outdir}/${name}.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/tools/mkpng.py" "${src}" "${png}"
        DEPENDS "${src}" "${CMAKE_CURRENT_SOURCE_DIR}/tools/mkpng.py"
        COMMENT "Generating icon ${name}.png" VERBATIM)
    string(APPEND r4_ico_body "    <file alias=\"${name}.png\">${png}</file>\n")
    list(APPEND r4_ico_pngs "${png}")
endforeach()
set(r4_ico_qrc "${CMAKE_CURRENT_BINARY_DIR}/icons.qrc")
file(WRITE "${r4_ico_qrc}.in" "<RCC>\n  <qresource prefix=\"/ico\">\n${r4_ico_body}  </qresource>\n</RCC>\n")
configure_file("${r4_ico_qrc}.in" "${r4_ico_qrc}" COPYONLY)
list(APPEND R4_QRC_FILES "${r4_ico_qrc}")
list(APPEND R4_QRC_DEPENDS ${r4_ico_pngs})
