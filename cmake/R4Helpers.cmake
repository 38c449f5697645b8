# R4Helpers.cmake: warning flags and the one-library-per-folder rule.

set(R4_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wvla -Werror=return-type)

function(r4_warnings target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${R4_WARNINGS}>
        $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Werror=return-type>)
    if(R4DWO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_DEPRECATED_WARNINGS QT_NO_FOREACH)
endfunction()

# r4_folder_library(<target> PUBLIC <deps...> PRIVATE <deps...>)
# Every .cpp/.c/.h below the calling folder belongs to the target (new files are
# picked up at the next build). A folder without sources yet is an interface
# library, so the layers link the same way from the first day.
function(r4_folder_library target)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c"
         "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${ex}")
    endforeach()
    set(has_code FALSE)
    foreach(s IN LISTS srcs)
        if(s MATCHES "\\.(cpp|c)$")
            set(has_code TRUE)
        endif()
    endforeach()
    if(has_code)
        add_library(${target} STATIC ${srcs})
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
        r4_warnings(${target})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
    endif()
endfunction()

# r4_add_pts(<base> <master.tsv> <counts>) from a resources/<family>.cmake:
# generates <base>.pts1/4/5 at build time and adds them under ":/pts/".
# <counts> is "1:N,4:N,5:N".
function(r4_add_pts base master counts)
    set(outdir "${CMAKE_CURRENT_BINARY_DIR}/pts")
    set(outputs "")
    string(REPLACE "," ";" count_list "${counts}")
    set(qrc_body "")
    foreach(c IN LISTS count_list)
        string(REGEX REPLACE ":.*" "" lang "${c}")
        list(APPEND outputs "${outdir}/${base}.pts${lang}")
        string(APPEND qrc_body "    <file alias=\"${base}.pts${lang}\">${outdir}/${base}.pts${lang}</file>\n")
    endforeach()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_command(OUTPUT ${outputs}
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/resources/tools/mkpts.py"
                --master "${master}" --base "${base}" --counts "${counts}" --outdir "${outdir}"
        DEPENDS "${master}" "${PROJECT_SOURCE_DIR}/resources/tools/mkpts.py"
        COMMENT "Generating text table ${base}" VERBATIM)
    set(qrc "${CMAKE_CURRENT_BINARY_DIR}/pts_${base}.qrc")
    file(WRITE "${qrc}.in" "<RCC>\n  <qresource prefix=\"/pts\">\n${qrc_body}  </qresource>\n</RCC>\n")
    configure_file("${qrc}.in" "${qrc}" COPYONLY)
    set(R4_QRC_FILES ${R4_QRC_FILES} "${qrc}" PARENT_SCOPE)
    set(R4_QRC_DEPENDS ${R4_QRC_DEPENDS} ${outputs} PARENT_SCOPE)
endfunction()
