# R4Layers.cmake: collects the links between the folder libraries once every folder
# is configured, refuses an upward one, and writes the graph for the layer tests.
include("${CMAKE_CURRENT_LIST_DIR}/R4CheckLayers.cmake")

set(r4_graph_file "${PROJECT_BINARY_DIR}/r4linkgraph.txt")
set(r4_graph_text "")
set(r4_edges "")
foreach(folder IN LISTS R4_LAYER_FOLDERS)
    set(lib r4${folder})
    if(NOT TARGET ${lib})
        continue()
    endif()
    get_target_property(type ${lib} TYPE)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${lib} LINK_LIBRARIES)
        if(direct)
            list(APPEND deps ${direct})
        endif()
    endif()
    get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
    if(iface)
        list(APPEND deps ${iface})
    endif()
    list(REMOVE_DUPLICATES deps)
    foreach(dep IN LISTS deps)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        string(REGEX REPLACE "^r4" "" dep_folder "${dep}")
        list(FIND R4_LAYER_FOLDERS "${dep_folder}" known)
        if(known GREATER_EQUAL 0 AND dep MATCHES "^r4")
            list(APPEND r4_edges "${lib}>${dep}")
            string(APPEND r4_graph_text "${lib} ${dep}\n")
        endif()
    endforeach()
endforeach()
file(WRITE "${r4_graph_file}" "${r4_graph_text}")

r4_check_link_edges("${r4_edges}" r4_layer_errors)
if(r4_layer_errors)
    string(REPLACE ";" "\n" r4_layer_errors "${r4_layer_errors}")
    message(FATAL_ERROR "${r4_layer_errors}")
endif()

if(R4DWO_TESTS)
    set(r4_check "${PROJECT_SOURCE_DIR}/cmake/R4CheckLayers.cmake")
    set(r4_fixtures "${PROJECT_SOURCE_DIR}/tests/layers")
    add_test(NAME layers.tree_links_and_includes_point_down
             COMMAND ${CMAKE_COMMAND} -DGRAPH=${r4_graph_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -P ${r4_check})
    set_tests_properties(layers.tree_links_and_includes_point_down PROPERTIES
                         PASS_REGULAR_EXPRESSION "link graph: [1-9][0-9]* links"
                         FAIL_REGULAR_EXPRESSION "upward|broken")
    add_test(NAME layers.upward_link_is_refused
             COMMAND ${CMAKE_COMMAND} -DGRAPH=${r4_fixtures}/upward_graph.txt -P ${r4_check})
    set_tests_properties(layers.upward_link_is_refused PROPERTIES
                         PASS_REGULAR_EXPRESSION "upward link: r4net -> r4program\nupward link: r4wyra -> r4core")
    add_test(NAME layers.upward_include_is_refused
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${r4_fixtures}/upward_include -P ${r4_check})
    set_tests_properties(layers.upward_include_is_refused PROPERTIES
                         PASS_REGULAR_EXPRESSION "upward include: program/upward.h includes graphics/")
endif()
