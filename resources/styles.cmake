# styles.cmake: the built-in style sheets ":/qss/<name>.qss" from resources/styles/*.qss.
file(GLOB r4_style_sheets CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/styles/*.qss")
list(SORT r4_style_sheets)
set(r4_styles_body "")
foreach(sheet IN LISTS r4_style_sheets)
    get_filename_component(sheet_name "${sheet}" NAME)
    string(APPEND r4_styles_body "    <file alias=\"${sheet_name}\">${sheet}</file>\n")
endforeach()
set(r4_styles_qrc "${CMAKE_CURRENT_BINARY_DIR}/styles.qrc")
file(WRITE "${r4_styles_qrc}.in" "<RCC>\n  <qresource prefix=\"/qss\">\n${r4_styles_body}  </qresource>\n</RCC>\n")
# copied only when different, so rcc does not run again at every configure
configure_file("${r4_styles_qrc}.in" "${r4_styles_qrc}" COPYONLY)
list(APPEND R4_QRC_FILES "${r4_styles_qrc}")
list(APPEND R4_QRC_DEPENDS ${r4_style_sheets})
