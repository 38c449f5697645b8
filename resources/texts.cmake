# texts.cmake: the client's text tables ":/pts/r4dwo.pts1/4/5" and ":/pts/kkcc.pts1/4/5".
r4_add_pts(r4dwo "${CMAKE_CURRENT_SOURCE_DIR}/texts/r4dwo.tsv" "1:962,4:962,5:800")
r4_add_pts(kkcc "${CMAKE_CURRENT_SOURCE_DIR}/texts/kkcc.tsv" "1:34,4:34,5:28")
