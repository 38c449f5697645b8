# wyrac.cmake: the checker's message table ":/pts/wyrac.pts1/4/5", 256 texts in each language.
r4_add_pts(wyrac "${CMAKE_CURRENT_SOURCE_DIR}/texts/wyrac.tsv" "1:256,4:256,5:256")
