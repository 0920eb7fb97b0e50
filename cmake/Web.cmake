# The browser build: the game with the web host, compiled to WebAssembly, and its
# page, as one static folder (site/) that any web server can publish. The test
# build (site-test/) adds hooks that the browser tests read; it is never published.

set(_web_dir "${CMAKE_SOURCE_DIR}/platform/web")
file(GLOB _web_game_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*/*.cpp
  ${CMAKE_SOURCE_DIR}/state/*.cpp
  ${CMAKE_SOURCE_DIR}/game/*.cpp
  ${CMAKE_SOURCE_DIR}/board/*.cpp
  ${CMAKE_SOURCE_DIR}/records/*.cpp)
# The other hosts are not the browser's (nor the scripted host's PNG pictures);
# the file back end is the browser's, and the system's other services are the
# POSIX ones that emscripten's C library has.
list(FILTER _web_game_sources EXCLUDE REGEX
     "/platform/(sdl/|script/|web/|files/files_[a-z0-9_]+\\.cpp$|base/system_[a-z0-9]+\\.cpp$)")
list(APPEND _web_game_sources ${CMAKE_SOURCE_DIR}/platform/base/system_posix.cpp)
# The program has no file system: the driver directory's files are compiled
# into the file back end.
set(_web_driver_files "${CMAKE_BINARY_DIR}/bgi/EGAVGA.BGI" "${CMAKE_BINARY_DIR}/bgi/SANS.CHR"
                      "${CMAKE_BINARY_DIR}/bgi/TRIP.CHR")
set(_web_driver_header "${CMAKE_BINARY_DIR}/generated/platform/files/web_driver_files.h")
add_custom_command(OUTPUT "${_web_driver_header}"
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${_web_driver_header}" "-DDIRECTORY=${CROMADIVINATA_DRIVER_DIR}"
          "-DFILES=${_web_driver_files}" -P "${CMAKE_SOURCE_DIR}/cmake/WebDriverFiles.cmake"
  DEPENDS cromadivinata_driver_files ${_web_driver_files} "${CMAKE_SOURCE_DIR}/cmake/WebDriverFiles.cmake"
  VERBATIM)
add_custom_target(cromadivinata_web_driver_files DEPENDS "${_web_driver_header}")
add_dependencies(cromadivinata_web_driver_files cromadivinata_driver_files)
add_library(cromadivinata_web_game OBJECT
  ${_web_game_sources} ${CROMADIVINATA_GENERATED_SOURCES}
  ${CMAKE_SOURCE_DIR}/platform/files/files_web.cpp
  ${_web_dir}/web_host.cpp ${_web_dir}/web_keys.cpp)
cromadivinata_layers_by_folder(cromadivinata_web_game web ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(cromadivinata_web_game PRIVATE
  CROMADIVINATA_DRIVER_DIR="${CROMADIVINATA_DRIVER_DIR}")
target_link_libraries(cromadivinata_web_game PUBLIC cromadivinata_warnings)
# Nothing in the game catches, and nothing asks a type at run time: without
# exceptions what would throw ends the program at once, and the wasm carries
# no type information for either (4 KB of gzip). Source paths are kept
# relative: a run-time error names only a file's base name.
# Optimised for size (1 KB of gzip), but for the frame's rendering, which the
# first picture and every click wait for.
# Compiled for the link to optimise as a whole (-flto): the wasm is an eighth
# smaller, as code that only one caller uses goes into it.
target_compile_options(cromadivinata_web_game PUBLIC -fno-exceptions -fno-rtti -Oz -flto
                       "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/base/screen.cpp ${CMAKE_SOURCE_DIR}/platform/graphics/raster.cpp
                            PROPERTIES COMPILE_OPTIONS -O3)
add_dependencies(cromadivinata_web_game cromadivinata_driver_files cromadivinata_web_driver_files)

set(_page_files index.html page.js page.css store.js install.js)
set(_web_link_options
  # Asyncify instruments every function that can be on the stack when the game
  # waits. The one wait is reached through a virtual call (Host::WaitForInput),
  # so indirect calls must stay instrumented: ignoring them (ASYNCIFY_IGNORE_INDIRECT
  # with AwaitInput added) shrinks the wasm from 174 to 135 KB but leaves
  # AwaitInput unable to resume, and the title screen never answers. Removing
  # the drawing functions by name saves 3 KB, not worth a list to keep true.
  # The C and C++ run-time's own indirect calls (allocation's new-handler, a
  # stream's writer, the destructors at exit, the table calls that JS makes)
  # never reach a wait, yet made every caller of new or of fwrite look as if
  # it could: left out, they take 5 KB of gzip off the wasm. The list names
  # only that run-time, never the game's own code.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
  "-sASYNCIFY_REMOVE=[\"operator new(unsigned long)\",fwrite,fflush,__cxxabiv1::*,__cxx_global_array_dtor*,*dynCall_*]"
  # The link's own optimiser passes for size too, as the compile's, over the
  # whole program.
  -Oz -flto
  # A smaller allocator than dlmalloc, which is built for many threads and
  # long-running heaps: 2 KB of gzip less.
  -sMALLOC=emmalloc
  # The optimizer would inline every function with one caller into main, and
  # the browser compiles a function when it is first called: the whole game
  # (a third of the code) then stood between the page and its first picture.
  # Only small ones are inlined; the wasm grows by 0.1 KB compressed.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=200
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=16MB -sALLOW_MEMORY_GROWTH=0
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=stringToUTF8,UTF8ToString
  -sINCOMING_MODULE_JS_API=[preRun,print,printErr,instantiateWasm,monitorRunDependencies]
  "-sASYNCIFY_IMPORTS=[WebSleepUntilInput,WebListLoad,WebListCreate,WebListStore,WebListRemove,WebAcquireLock]"
  # No file system: the file back end keeps the game's files itself
  # (platform/files/files_web.cpp), and standard output needs none.
  -sFILESYSTEM=0 --js-library "${_web_dir}/web_library.js")

# The page's icons, drawn natively by the game's icon art from this build's
# driver files. tools/ imported the native build's tools for its own folder only.
include("${CROMADIVINATA_HOST_TOOLS}")
if(NOT TARGET cromadivinata_host::make_web_icons)
  message(FATAL_ERROR "${CROMADIVINATA_HOST_TOOLS} does not define cromadivinata_host::make_web_icons: "
                      "build cromadivinata_make_web_icons in that native build (scripts/build-web does)")
endif()
set(_web_icons "${CMAKE_BINARY_DIR}/web-icons")
add_custom_command(OUTPUT "${_web_icons}/icon-512.png"
  COMMAND cromadivinata_host::make_web_icons "${CMAKE_BINARY_DIR}/bgi/" "${_web_icons}"
  DEPENDS $<TARGET_FILE:cromadivinata_host::make_web_icons> cromadivinata_driver_files
  COMMENT "Drawing the page's icons"
  VERBATIM)
add_custom_target(cromadivinata_web_icons DEPENDS "${_web_icons}/icon-512.png")
set(_site_files "${_web_dir}/site/sw.js" "${_web_dir}/site/manifest.webmanifest"
                "${_web_dir}/site/notices.html" "${CMAKE_SOURCE_DIR}/cmake/WebWorker.cmake")

function(cromadivinata_web_site target folder)
  set(_site "${CMAKE_BINARY_DIR}/${folder}")
  set(_program "${CMAKE_BINARY_DIR}/${folder}-program")
  add_executable(${target} ${CMAKE_SOURCE_DIR}/main_web.cpp ${ARGN})
  target_link_libraries(${target} PRIVATE cromadivinata_web_game)
  target_link_options(${target} PRIVATE ${_web_link_options})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME cromadivinata SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY "${_program}"
                        LINK_DEPENDS "${_web_dir}/web_library.js")
  # The folder to publish, made again when the program or any page file changes.
  set(_page_sources "")
  foreach(_file ${_page_files})
    list(APPEND _page_sources "${_web_dir}/page/${_file}")
  endforeach()
  add_custom_command(OUTPUT "${_site}.finished"
    COMMAND ${CMAKE_COMMAND} -DSITE=${_site} -DPROGRAM=${_program} -DPAGE=${_web_dir}/page
            -DWEB=${_web_dir} -DICONS=${_web_icons} "-DNOTICES=${CROMADIVINATA_NOTICE_FILES}"
            -P "${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${_site}.finished"
    DEPENDS ${target} ${_page_sources} ${_site_files} ${CROMADIVINATA_NOTICE_FILES}
            "${_web_icons}/icon-512.png" "${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake"
            "${CMAKE_SOURCE_DIR}/cmake/WebMinify.cjs"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS "${_site}.finished")
  add_dependencies(${target}_site cromadivinata_web_icons)
endfunction()

cromadivinata_web_site(cromadivinata_web site)
cromadivinata_web_site(cromadivinata_web_test site-test ${CMAKE_SOURCE_DIR}/tests/web/hooks.cpp)

# The baseline of the browser figures (bench/web): one canvas frame from a trivial program.
add_executable(cromadivinata_web_baseline ${CMAKE_SOURCE_DIR}/bench/web_baseline.c)
target_link_options(cromadivinata_web_baseline PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=0
                    -sINITIAL_MEMORY=16MB)
set_target_properties(cromadivinata_web_baseline PROPERTIES OUTPUT_NAME baseline SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/baseline")
add_custom_command(TARGET cromadivinata_web_baseline POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/bench/web_baseline.html"
          "${CMAKE_BINARY_DIR}/baseline/index.html"
  COMMAND gzip -9 -n -k -f "${CMAKE_BINARY_DIR}/baseline/index.html"
          "${CMAKE_BINARY_DIR}/baseline/baseline.js" "${CMAKE_BINARY_DIR}/baseline/baseline.wasm"
  VERBATIM)
