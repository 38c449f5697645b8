# models.cmake: the built-in model files ":/mod/des", "fab", "fon", "ico", "key" and
# "kno", generated from the readable tables in models/ by tools/mkmodels.py.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(r4_mod_outdir "${CMAKE_CURRENT_BINARY_DIR}/mod")
set(r4_mod_names des fab fon ico key kno)
set(r4_mod_outputs "")
set(r4_mod_tables "")
set(r4_mod_qrc_body "")
foreach(name IN LISTS r4_mod_names)
    list(APPEND r4_mod_outputs "${r4_mod_outdir}/${name}")
    list(APPEND r4_mod_tables "${CMAKE_CURRENT_SOURCE_DIR}/models/${name}.tsv")
    string(APPEND r4_mod_qrc_body "    <file alias=\"${name}\">${r4_mod_outdir}/${name}</file>\n")
endforeach()
add_custom_command(OUTPUT ${r4_mod_outputs}
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/tools/mkmodels.py"
            --tables "${CMAKE_CURRENT_SOURCE_DIR}/models" --outdir "${r4_mod_outdir}"
    DEPENDS ${r4_mod_tables} "${CMAKE_CURRENT_SOURCE_DIR}/tools/mkmodels.py"
    COMMENT "Generating the built-in model files" VERBATIM)
set(r4_mod_qrc "${CMAKE_CURRENT_BINARY_DIR}/models.qrc")
file(WRITE "${r4_mod_qrc}.in" "<RCC>\n  <qresource prefix=\"/mod\">\n${r4_mod_qrc_body}  </qresource>\n</RCC>\n")
configure_file("${r4_mod_qrc}.in" "${r4_mod_qrc}" COPYONLY)
list(APPEND R4_QRC_FILES "${r4_mod_qrc}")
list(APPEND R4_QRC_DEPENDS ${r4_mod_outputs})
