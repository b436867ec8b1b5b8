# The web page, built by em++ (cmake --preset web): the program's layers, the web
# presenter and the page's own files, together in build/web/site/, a folder of static
# files that any web server can serve.
set(WORDLOOM_SITE_DIR ${CMAKE_BINARY_DIR}/site)

wordloom_layer(wordloom_web presenters/web wordloom_view)

# "New puzzle" and "Import" on the page: `wordloom new` and `wordloom import` without
# their command line.
add_library(wordloom_page_commands STATIC ${CMAKE_SOURCE_DIR}/src/companions/puzzle_commands.cpp)
target_include_directories(wordloom_page_commands PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wordloom_page_commands PUBLIC wordloom_puzzles wordloom_history wordloom_solver)
target_compile_definitions(wordloom_page_commands PRIVATE WORDLOOM_MANUAL_FROM_BINDIR="../share/wordloom")

add_executable(wordloom_page ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
target_link_libraries(wordloom_page PRIVATE wordloom_web wordloom_history wordloom_page_commands)
set_target_properties(wordloom_page PROPERTIES
  OUTPUT_NAME wordloom
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${WORDLOOM_SITE_DIR})

# The program ends by exceptions (ProcessExit), so they are caught in the web build too.
target_compile_options(wordloom_page PRIVATE -fexceptions)
foreach(layer wordloom_hostfs wordloom_platform wordloom_console wordloom_board wordloom_files wordloom_modes wordloom_app
        wordloom_state wordloom_history wordloom_web wordloom_puzzles wordloom_page_commands)
  target_compile_options(${layer} PRIVATE -fexceptions)
endforeach()

set(WORDLOOM_JS_LIBRARY ${CMAKE_SOURCE_DIR}/web/library_wordloom.js)
set(WORDLOOM_PAGE_LINK_OPTIONS
  -fexceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency']"
  --js-library ${WORDLOOM_JS_LIBRARY}
  --embed-file ${CMAKE_SOURCE_DIR}/docs/wordloom.doc@/usr/share/wordloom/wordloom.doc)

# Asyncify unwinds and rewinds the stack only on the way from the program's procedures to
# the page's key wait. Which functions lie on that way is read from the program itself:
# a probe build (the same module before Asyncify, with its function names) goes through
# web/asyncify_path.py, and the page is linked with the list it writes.
add_executable(wordloom_page_probe ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
target_link_libraries(wordloom_page_probe PRIVATE wordloom_web wordloom_history wordloom_page_commands)
target_compile_options(wordloom_page_probe PRIVATE -fexceptions)
target_link_options(wordloom_page_probe PRIVATE ${WORDLOOM_PAGE_LINK_OPTIONS} --profiling-funcs)
set_target_properties(wordloom_page_probe PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
set_property(TARGET wordloom_page_probe APPEND PROPERTY LINK_DEPENDS ${WORDLOOM_JS_LIBRARY})
set(WORDLOOM_ASYNCIFY_ONLY ${CMAKE_BINARY_DIR}/asyncify_only.txt)
add_custom_command(OUTPUT ${WORDLOOM_ASYNCIFY_ONLY}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/asyncify_path.py ${CMAKE_BINARY_DIR}/probe/wordloom_page_probe.wasm
          ${WORDLOOM_ASYNCIFY_ONLY}
  DEPENDS wordloom_page_probe ${CMAKE_SOURCE_DIR}/web/asyncify_path.py
  COMMENT "Finding the functions on the way to the key wait")
add_custom_target(wordloom_asyncify_list DEPENDS ${WORDLOOM_ASYNCIFY_ONLY})
add_dependencies(wordloom_page wordloom_asyncify_list)

target_link_options(wordloom_page PRIVATE ${WORDLOOM_PAGE_LINK_OPTIONS}
  -sASYNCIFY=1
  "-sASYNCIFY_IMPORTS=['wordloom_wait_for_input']"
  -sASYNCIFY_ONLY=@${WORDLOOM_ASYNCIFY_ONLY})
set_property(TARGET wordloom_page APPEND PROPERTY LINK_DEPENDS ${WORDLOOM_JS_LIBRARY} ${WORDLOOM_ASYNCIFY_ONLY})

# The assistant's panel and its dictionary on a Web Worker of their own: a second module,
# without threads or Asyncify, that the page talks to by messages (web/assist_worker.js).
# Its "Solve" is `wordloom solve` (CLI11 is header-only; only its headers are needed here).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
file(CREATE_LINK /usr/include/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
add_library(wordloom_worker_commands STATIC ${CMAKE_SOURCE_DIR}/src/companions/solver_commands.cpp)
target_include_directories(wordloom_worker_commands PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(wordloom_worker_commands SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/cli11)
target_link_libraries(wordloom_worker_commands PUBLIC wordloom_judge wordloom_puzzles wordloom_files wordloom_solver)
add_executable(wordloom_assist_worker ${CMAKE_SOURCE_DIR}/src/web_worker/assist_worker.cpp)
target_link_libraries(wordloom_assist_worker PRIVATE wordloom_assist wordloom_worker_commands)
set_target_properties(wordloom_assist_worker PROPERTIES
  OUTPUT_NAME wordloom_assist
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${WORDLOOM_SITE_DIR})
target_link_options(wordloom_assist_worker PRIVATE
  -sENVIRONMENT=worker
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_wordloom_table_loaded','_wordloom_panel_lines','_wordloom_panel_hint','_wordloom_panel_pause','_wordloom_solve']"
  "-sEXPORTED_RUNTIME_METHODS=['cwrap','FS']")

# The English table, the file the worker fetches when the panel first needs it: made as
# the other presets make it (build/language/, shared), copied beside the page.
add_custom_target(wordloom_language ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/solver/make_language.py --if-stale
          --output ${WORDLOOM_LANGUAGE_TABLE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WORDLOOM_LANGUAGE_TABLE} ${WORDLOOM_SITE_DIR}/english.wlng
  COMMENT "The English table, beside the page"
  VERBATIM)

# The page's own files, copied beside the program.
set(WORDLOOM_PAGE_FILES index.html page.js page.css service-worker.js assist_worker.js)
foreach(file ${WORDLOOM_PAGE_FILES})
  add_custom_command(OUTPUT ${WORDLOOM_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${WORDLOOM_SITE_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file})
  list(APPEND WORDLOOM_PAGE_OUTPUTS ${WORDLOOM_SITE_DIR}/${file})
endforeach()
add_custom_target(wordloom_page_files ALL DEPENDS ${WORDLOOM_PAGE_OUTPUTS})
