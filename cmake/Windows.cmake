# The Windows build's icon and packages: a portable zip (the game's folder, unpacked
# anywhere and played from there) and a per-user installer made with makensis.
# Targets: cromadivinata_zip, cromadivinata_installer and cromadivinata_source_archive,
# the source they are built from beside them (cromadivinata_packages: all three).
#
# With Makefiles every target runs by itself each custom command whose output it
# needs, so a step that two targets need is driven by a target of its own that both
# depend on (the icon, the portable folder): else under -j both run it at once.

# No default: a package names no address that its builder has not checked.
set(CROMADIVINATA_SOURCE_URL "" CACHE STRING
    "Where the source code is also published, named in the packages' FUENTE.txt (none when empty)")
find_program(CROMADIVINATA_MAKENSIS makensis)
find_program(CROMADIVINATA_PYTHON python3)
if(NOT CROMADIVINATA_PYTHON)
  message(FATAL_ERROR "The Windows build needs python3 to write its icon")
endif()

# The icons come from the native build beside the generators: the icon tool draws
# them from the board, and it runs only on the build machine.
get_filename_component(_native_build "${CROMADIVINATA_HOST_TOOLS}" DIRECTORY)
set(CROMADIVINATA_HOST_ICONS "${_native_build}/packaging/icons" CACHE PATH
    "The native build's PNG icons (cromadivinata-<size>.png)")
set(_win_dir "${CMAKE_BINARY_DIR}/windows")
set(CROMADIVINATA_WINDOWS_ICON "${_win_dir}/cromadivinata.ico")
set(_icon_pngs "")
foreach(_size 16 32 48 64 256)
  list(APPEND _icon_pngs "${CROMADIVINATA_HOST_ICONS}/cromadivinata-${_size}.png")
endforeach()
add_custom_command(
  OUTPUT "${CROMADIVINATA_WINDOWS_ICON}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_win_dir}"
  COMMAND ${CROMADIVINATA_PYTHON} "${CMAKE_SOURCE_DIR}/packaging/windows/make_ico.py"
          "${CROMADIVINATA_WINDOWS_ICON}" ${_icon_pngs}
  DEPENDS ${_icon_pngs} "${CMAKE_SOURCE_DIR}/packaging/windows/make_ico.py"
  COMMENT "Writing the Windows icon from the native build's icons"
  VERBATIM)
add_custom_target(cromadivinata_windows_icon DEPENDS "${CROMADIVINATA_WINDOWS_ICON}")
add_dependencies(cromadivinata cromadivinata_windows_icon)
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/cromadivinata.rc.in"
               "${_win_dir}/cromadivinata.rc" @ONLY)
set_source_files_properties("${_win_dir}/cromadivinata.rc" PROPERTIES
                            OBJECT_DEPENDS "${CROMADIVINATA_WINDOWS_ICON}")
target_sources(cromadivinata PRIVATE "${_win_dir}/cromadivinata.rc")

# --- The source archive beside the packages -------------------------------------
# Made at every build (a checkout's commit can change without CMake knowing), and
# written only when its contents would change.
add_custom_target(cromadivinata_source_archive
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          -DARCHIVE=${CMAKE_BINARY_DIR}/${CROMADIVINATA_SOURCE_ARCHIVE}
          -DPREFIX=cromadivinata-${PROJECT_VERSION} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -P "${CMAKE_SOURCE_DIR}/packaging/source_archive.cmake"
  BYPRODUCTS "${CMAKE_BINARY_DIR}/${CROMADIVINATA_SOURCE_ARCHIVE}"
  COMMENT "Checking the source archive ${CROMADIVINATA_SOURCE_ARCHIVE}"
  VERBATIM)
# FUENTE.txt gives the address only when the builder set one.
set(CROMADIVINATA_SOURCE_URL_ES "")
set(CROMADIVINATA_SOURCE_URL_EN "")
if(NOT CROMADIVINATA_SOURCE_URL STREQUAL "")
  set(CROMADIVINATA_SOURCE_URL_ES "\nTambién se publica en ${CROMADIVINATA_SOURCE_URL}\n")
  set(CROMADIVINATA_SOURCE_URL_EN "\nIt is also published at ${CROMADIVINATA_SOURCE_URL}\n")
endif()

# --- The portable folder ---------------------------------------------------------
set(_stage "${_win_dir}/Cromadivinata")
set(_zip "${CMAKE_BINARY_DIR}/Cromadivinata-${PROJECT_VERSION}-windows.zip")
set(_installer "${CMAKE_BINARY_DIR}/Cromadivinata-${PROJECT_VERSION}-setup.exe")
set(_installed_files "${_win_dir}/installed_files.nsh")

configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/LEEME.txt" "${_win_dir}/LEEME.txt" @ONLY
               NEWLINE_STYLE CRLF)
configure_file("${CMAKE_SOURCE_DIR}/packaging/windows/FUENTE.txt" "${_win_dir}/FUENTE.txt" @ONLY
               NEWLINE_STYLE CRLF)
set(_sdl_licence "${CROMADIVINATA_WINDOWS_DEPS}/share/licenses/SDL2/LICENSE.txt")
set(_licences
  "${CMAKE_SOURCE_DIR}/COPYING|COPYING.txt"
  "${_win_dir}/FUENTE.txt|FUENTE.txt"
  "${_sdl_licence}|SDL2.txt"
  "/usr/share/doc/mingw-w64-x86-64-dev/copyright|mingw-w64.txt"
  "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright|gcc-runtime.txt")
set(_stage_commands "")
set(_stage_inputs "")
foreach(_pair ${_licences})
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  list(APPEND _stage_commands COMMAND ${CMAKE_COMMAND} -E copy "${_from}" "${_stage}/licencias/${_to}")
  list(APPEND _stage_inputs "${_from}")
endforeach()
foreach(_notice ${CROMADIVINATA_NOTICE_FILES})
  get_filename_component(_name "${_notice}" NAME)
  list(APPEND _stage_commands COMMAND ${CMAKE_COMMAND} -E copy "${_notice}" "${_stage}/licencias/${_name}")
  list(APPEND _stage_inputs "${_notice}")
endforeach()
set(_driver_files "${CMAKE_BINARY_DIR}/bgi/EGAVGA.BGI" "${CMAKE_BINARY_DIR}/bgi/TRIP.CHR"
                  "${CMAKE_BINARY_DIR}/bgi/SANS.CHR")

add_custom_command(
  OUTPUT "${_stage}/cromadivinata.exe"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_stage}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_stage}/bgi" "${_stage}/licencias"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:cromadivinata> "${_stage}/cromadivinata.exe"
  COMMAND ${CMAKE_STRIP} "${_stage}/cromadivinata.exe"
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:SDL2::SDL2> "${_stage}/SDL2.dll"
  COMMAND ${CMAKE_COMMAND} -E copy ${_driver_files} "${_stage}/bgi/"
  COMMAND ${CMAKE_COMMAND} -E copy "${_win_dir}/LEEME.txt" "${_stage}/LEEME.txt"
  ${_stage_commands}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${_stage} -DOUTPUT=${_installed_files}
          -P "${CMAKE_SOURCE_DIR}/packaging/windows/installed_files.cmake"
  BYPRODUCTS "${_installed_files}"
  DEPENDS cromadivinata cromadivinata_driver_files ${_driver_files} ${_stage_inputs}
          "${_win_dir}/LEEME.txt" "${CMAKE_SOURCE_DIR}/packaging/windows/installed_files.cmake"
  COMMENT "Putting the portable folder together"
  VERBATIM)
add_custom_target(cromadivinata_portable_folder DEPENDS "${_stage}/cromadivinata.exe")

# The zip holds the folder itself, so that unpacking makes one folder.
add_custom_command(
  OUTPUT "${_zip}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${_zip}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${_win_dir}"
          ${CMAKE_COMMAND} -E tar cf "${_zip}" --format=zip Cromadivinata
  DEPENDS "${_stage}/cromadivinata.exe"
  COMMENT "Packing ${_zip}"
  VERBATIM)
add_custom_target(cromadivinata_zip DEPENDS "${_zip}")
add_dependencies(cromadivinata_zip cromadivinata_portable_folder cromadivinata_source_archive)

if(CROMADIVINATA_MAKENSIS)
  add_custom_command(
    OUTPUT "${_installer}"
    COMMAND ${CROMADIVINATA_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${_stage}
            -DFILES=${_installed_files} -DICON=${CROMADIVINATA_WINDOWS_ICON} -DOUTFILE=${_installer}
            "${CMAKE_SOURCE_DIR}/packaging/windows/cromadivinata.nsi"
    DEPENDS "${_stage}/cromadivinata.exe" "${CROMADIVINATA_WINDOWS_ICON}"
            "${CMAKE_SOURCE_DIR}/packaging/windows/cromadivinata.nsi"
    COMMENT "Making ${_installer}"
    VERBATIM)
  add_custom_target(cromadivinata_installer DEPENDS "${_installer}")
  add_dependencies(cromadivinata_installer cromadivinata_portable_folder cromadivinata_windows_icon
                   cromadivinata_source_archive)
  add_custom_target(cromadivinata_packages)
  add_dependencies(cromadivinata_packages cromadivinata_zip cromadivinata_installer)
else()
  message(STATUS "makensis not found (Debian package nsis): no installer target")
  add_custom_target(cromadivinata_packages)
  add_dependencies(cromadivinata_packages cromadivinata_zip)
endif()

# The benchmarks' minimal SDL2 program, cross-built the same way, for the Windows
# start-up figure of bench/run-all --windows.
if(NOT CROMADIVINATA_BENCHMARKS)
  add_executable(cromadivinata_sdl_baseline ${CMAKE_SOURCE_DIR}/bench/sdl_baseline.cpp)
  target_compile_definitions(cromadivinata_sdl_baseline PRIVATE SDL_MAIN_HANDLED)
  target_link_libraries(cromadivinata_sdl_baseline PRIVATE SDL2::SDL2)
  set_target_properties(cromadivinata_sdl_baseline PROPERTIES WIN32_EXECUTABLE ON)
endif()
