# Install rules, desktop integration (launcher, menu entry, icons, software-centre
# entry, manual pages) and the Debian package. Included at the end of the top-level
# CMakeLists, once the game and the generated data have targets.

include(GNUInstallDirs)

set(CROMADIVINATA_APP_ID "io.github.cromadivinata.Cromadivinata")
set(CROMADIVINATA_PROJECT_LICENSE "GPL-2.0-or-later")
set(CROMADIVINATA_RELEASE_DATE "2026-12-22")
# Web addresses have no default: a package names only an address that its builder
# has checked. Without them the package has no Homepage field and the
# software-centre entry no page or screenshot.
set(CROMADIVINATA_HOMEPAGE_URL "" CACHE STRING
    "Web page of the game, named by the menu's software-centre entry and the package (none when empty)")
set(CROMADIVINATA_SCREENSHOT_URL "" CACHE STRING
    "Where the software-centre entry's screenshot is published (empty: <homepage>screenshots/board.png when the homepage is set)")
set(_screenshot_url "${CROMADIVINATA_SCREENSHOT_URL}")
if(_screenshot_url STREQUAL "" AND NOT CROMADIVINATA_HOMEPAGE_URL STREQUAL "")
  set(_screenshot_url "${CROMADIVINATA_HOMEPAGE_URL}screenshots/board.png")
endif()
set(CROMADIVINATA_METAINFO_URLS "")
if(NOT CROMADIVINATA_HOMEPAGE_URL STREQUAL "")
  string(APPEND CROMADIVINATA_METAINFO_URLS
         "\n  <url type=\"homepage\">${CROMADIVINATA_HOMEPAGE_URL}</url>\n")
endif()
if(NOT _screenshot_url STREQUAL "")
  string(APPEND CROMADIVINATA_METAINFO_URLS [=[

  <screenshots>
    <screenshot type="default">
      <caption>The board during a game</caption>
      <caption xml:lang="es">El tablero durante una partida</caption>
      <image type="source" width="640" height="480">]=] "${_screenshot_url}" [=[</image>
    </screenshot>
  </screenshots>
]=])
endif()
# The source archive that the package is built from, written beside the package
# by CPack (packaging/source_archive.cmake) and named by its copyright file.
set(CROMADIVINATA_COPYRIGHT_SOURCE
    "${CROMADIVINATA_SOURCE_ARCHIVE}, the source archive distributed beside this package")
if(NOT CROMADIVINATA_HOMEPAGE_URL STREQUAL "")
  string(APPEND CROMADIVINATA_COPYRIGHT_SOURCE "\n ${CROMADIVINATA_HOMEPAGE_URL}")
endif()
# The golden picture of the tests that is published as that screenshot.
set(CROMADIVINATA_SCREENSHOT_GOLDEN "${CMAKE_SOURCE_DIR}/tests/golden/board_full_game.png")
# Whoever builds a package to publish sets this to their own name and address.
set(CROMADIVINATA_PACKAGE_MAINTAINER "The Cromadivinata developers <cromadivinata@users.noreply.github.com>"
    CACHE STRING "Maintainer named in the Debian package and its changelog (name <address>)")
if(NOT CROMADIVINATA_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "CROMADIVINATA_PACKAGE_MAINTAINER must be a name and an address, "
                      "\"Name <user@example.org>\": ${CROMADIVINATA_PACKAGE_MAINTAINER}")
endif()

set(CROMADIVINATA_ICON_SIZES 16 32 48 64 128 256)
set(_pkg_dir "${CMAKE_BINARY_DIR}/packaging")
set(_data_subdir "${CMAKE_INSTALL_DATADIR}/cromadivinata")

# --- Files configured with the installed paths --------------------------------------

set(CROMADIVINATA_GAME_PATH "${CMAKE_INSTALL_FULL_BINDIR}/cromadivinata")
set(CROMADIVINATA_LAUNCHER_PATH "${CMAKE_INSTALL_FULL_BINDIR}/cromadivinata-launcher")
set(CROMADIVINATA_MAN_DATE "${CROMADIVINATA_RELEASE_DATE}")

configure_file(${CMAKE_SOURCE_DIR}/packaging/cromadivinata-launcher.in
               ${_pkg_dir}/cromadivinata-launcher @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/cromadivinata.desktop.in
               ${_pkg_dir}/${CROMADIVINATA_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/cromadivinata.metainfo.xml.in
               ${_pkg_dir}/${CROMADIVINATA_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/man/cromadivinata.6.in ${_pkg_dir}/man/man6/cromadivinata.6 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/man/es/cromadivinata.6.in ${_pkg_dir}/man/es/man6/cromadivinata.6 @ONLY)
# The package's changelog, in Debian's format with the release's date.
execute_process(COMMAND date -u -R -d "${CROMADIVINATA_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE CROMADIVINATA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _date_status)
if(NOT _date_status EQUAL 0 OR CROMADIVINATA_CHANGELOG_DATE STREQUAL "")
  message(FATAL_ERROR "cannot format the release date ${CROMADIVINATA_RELEASE_DATE} for the changelog")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${_pkg_dir}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${_pkg_dir}/copyright @ONLY)
# The launcher's page is the game's page.
file(WRITE ${_pkg_dir}/man/man6/cromadivinata-launcher.6 ".so man6/cromadivinata.6\n")
file(WRITE ${_pkg_dir}/man/es/man6/cromadivinata-launcher.6 ".so man6/cromadivinata.6\n")

# --- Build-time products: icons, compressed manual pages -----------------------------

# The icons are drawn by the game's own board code, so the tool needs the driver
# file of the build tree, whatever driver directory the game itself is built for.
add_executable(cromadivinata_icon_tool ${CMAKE_SOURCE_DIR}/packaging/icon_tool.cpp)
target_link_libraries(cromadivinata_icon_tool PRIVATE cromadivinata_game cromadivinata_script_host)
cromadivinata_outside_layers(cromadivinata_icon_tool)
set(_icon_dir "${_pkg_dir}/icons")
set(_icon_files "${_icon_dir}/cromadivinata.svg")
foreach(_size ${CROMADIVINATA_ICON_SIZES})
  list(APPEND _icon_files "${_icon_dir}/cromadivinata-${_size}.png")
endforeach()
add_custom_command(
  OUTPUT ${_icon_files}
  COMMAND cromadivinata_icon_tool "${CMAKE_BINARY_DIR}/bgi/" "${_icon_dir}"
  DEPENDS cromadivinata_icon_tool cromadivinata_driver_files
  COMMENT "Drawing the icons from the board"
  VERBATIM)

# Debian keeps manual pages compressed; where gzip is missing they stay plain.
find_program(CROMADIVINATA_GZIP gzip)
set(_man_pages man6/cromadivinata.6 man6/cromadivinata-launcher.6 es/man6/cromadivinata.6
               es/man6/cromadivinata-launcher.6)
set(_man_outputs "")
foreach(_page ${_man_pages})
  if(CROMADIVINATA_GZIP)
    add_custom_command(
      OUTPUT "${_pkg_dir}/man/${_page}.gz"
      COMMAND ${CROMADIVINATA_GZIP} -9 -n -f -k "${_pkg_dir}/man/${_page}"
      DEPENDS "${_pkg_dir}/man/${_page}"
      VERBATIM)
    list(APPEND _man_outputs "${_pkg_dir}/man/${_page}.gz")
  else()
    list(APPEND _man_outputs "${_pkg_dir}/man/${_page}")
  endif()
endforeach()

# Debian's name for the changelog of a package without a Debian revision (1.0.0,
# not 1.0.0-1): changelog.gz, compressed like the manual pages.
if(CROMADIVINATA_GZIP)
  add_custom_command(
    OUTPUT "${_pkg_dir}/changelog.gz"
    COMMAND ${CROMADIVINATA_GZIP} -9 -n -f -k "${_pkg_dir}/changelog"
    DEPENDS "${_pkg_dir}/changelog"
    VERBATIM)
  set(_changelog_output "${_pkg_dir}/changelog.gz")
else()
  set(_changelog_output "${_pkg_dir}/changelog")
endif()

# The software-centre screenshot is a golden picture of the tests, copied where the
# web page's files are gathered.
set(_screenshot_outputs "")
if(EXISTS "${CROMADIVINATA_SCREENSHOT_GOLDEN}")
  add_custom_command(
    OUTPUT "${_pkg_dir}/screenshots/board.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${CROMADIVINATA_SCREENSHOT_GOLDEN}"
            "${_pkg_dir}/screenshots/board.png"
    DEPENDS "${CROMADIVINATA_SCREENSHOT_GOLDEN}"
    VERBATIM)
  list(APPEND _screenshot_outputs "${_pkg_dir}/screenshots/board.png")
else()
  message(STATUS "No ${CROMADIVINATA_SCREENSHOT_GOLDEN} yet: the screenshot for the web page is not gathered")
endif()

add_custom_target(cromadivinata_desktop_files ALL
  DEPENDS ${_icon_files} ${_man_outputs} ${_changelog_output} ${_screenshot_outputs})

# --- Install rules -------------------------------------------------------------------

# The game finds its driver files at a path fixed when it was compiled. Installing
# a build that looks elsewhere (the build tree, or another prefix) would give a
# game that fails at its first pass with "Error de graficas", so it is refused.
set(_installed_paths_check [=[
  foreach(_pair "@CMAKE_INSTALL_DATADIR@/cromadivinata/|@CROMADIVINATA_DRIVER_DIR@"
                "@CMAKE_INSTALL_BINDIR@/|@CMAKE_INSTALL_FULL_BINDIR@/")
    string(REPLACE "|" ";" _pair "${_pair}")
    list(GET _pair 0 _dir)
    list(GET _pair 1 _built_for)
    if(NOT IS_ABSOLUTE "${_dir}")
      set(_dir "${CMAKE_INSTALL_PREFIX}/${_dir}")
    endif()
    cmake_path(NORMAL_PATH _dir)
    cmake_path(NORMAL_PATH _built_for)
    if(NOT _dir STREQUAL _built_for)
      message(FATAL_ERROR
        "Refusing to install: this build of Cromadivinata looks for ${_built_for}, but "
        "installing to the prefix ${CMAKE_INSTALL_PREFIX} puts its files in ${_dir}.\n"
        "@_install_hint@")
    endif()
  endforeach()
]=])
if(CROMADIVINATA_INSTALLING)
  set(_install_hint "Install to the prefix this build was configured for (cmake --install <build> "
                    "--prefix ${CMAKE_INSTALL_PREFIX}), or reconfigure it with "
                    "-DCMAKE_INSTALL_PREFIX=<prefix> -UCROMADIVINATA_DRIVER_DIR.")
else()
  set(_install_hint "This build runs from its build tree. To install, configure a build of its own: "
                    "cmake -S <source> -B <build> -DCROMADIVINATA_INSTALLING=ON "
                    "-DCMAKE_INSTALL_PREFIX=<prefix> (add -UCROMADIVINATA_DRIVER_DIR when "
                    "reconfiguring an existing build).")
endif()
string(JOIN "" _install_hint ${_install_hint})
string(CONFIGURE "${_installed_paths_check}" _installed_paths_check @ONLY)
install(CODE "${_installed_paths_check}")

if(NOT CROMADIVINATA_INSTALLING)
  message(STATUS "Driver directory ${CROMADIVINATA_DRIVER_DIR} is in the build tree: "
                 "installing this build is refused (configure with -DCROMADIVINATA_INSTALLING=ON to install)")
elseif(NOT CROMADIVINATA_DRIVER_DIR STREQUAL "${CMAKE_INSTALL_FULL_DATADIR}/cromadivinata/")
  message(WARNING "CROMADIVINATA_INSTALLING is ON but the driver directory is ${CROMADIVINATA_DRIVER_DIR}, "
                  "not the installed data folder ${CMAKE_INSTALL_FULL_DATADIR}/cromadivinata/: "
                  "installing will be refused. Reconfigure with -UCROMADIVINATA_DRIVER_DIR.")
endif()

install(TARGETS cromadivinata RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${_pkg_dir}/cromadivinata-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_BINARY_DIR}/bgi/EGAVGA.BGI ${CMAKE_BINARY_DIR}/bgi/TRIP.CHR
              ${CMAKE_BINARY_DIR}/bgi/SANS.CHR
        DESTINATION ${_data_subdir})

install(FILES ${_pkg_dir}/${CROMADIVINATA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg_dir}/${CROMADIVINATA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size ${CROMADIVINATA_ICON_SIZES})
  install(FILES ${_icon_dir}/cromadivinata-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME cromadivinata.png)
endforeach()
install(FILES ${_icon_dir}/cromadivinata.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

foreach(_page ${_man_outputs})
  file(RELATIVE_PATH _relative "${_pkg_dir}/man" "${_page}")
  get_filename_component(_section_dir "${_relative}" DIRECTORY)
  install(FILES ${_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${_section_dir})
endforeach()

# The font data's notices travel with the data; copyright is where Debian users look.
if(NOT CROMADIVINATA_NOTICE_FILES)
  message(WARNING "CROMADIVINATA_NOTICE_FILES is empty: the font data's notices will not be installed")
endif()
install(FILES ${CROMADIVINATA_NOTICE_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${_pkg_dir}/copyright ${_changelog_output}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Lintian reads "serie" in the game's Spanish texts as a misspelt English word.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME cromadivinata)

# --- Checks of the desktop files -----------------------------------------------------

if(CROMADIVINATA_TESTS)
  add_test(NAME packaging.desktop_files
    COMMAND bash ${CMAKE_SOURCE_DIR}/packaging/check_desktop_files.sh ${_pkg_dir}
            ${CMAKE_SOURCE_DIR}/packaging/cromadivinata-launcher.in)
  set_tests_properties(packaging.desktop_files PROPERTIES SKIP_RETURN_CODE 77 LABELS packaging)
endif()

# --- Debian package ------------------------------------------------------------------

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_GENERATOR "DEB")
  set(CPACK_PACKAGE_NAME "cromadivinata")
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
  set(CPACK_PACKAGE_CONTACT "${CROMADIVINATA_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour code-breaking game in Spanish")
  # The package puts its files where this build will look for them.
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "games")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
  if(NOT CROMADIVINATA_HOMEPAGE_URL STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CROMADIVINATA_HOMEPAGE_URL}")
  endif()
  # The source archive beside the package: made before the package, so that no
  # package is made without its source.
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/packaging/source_archive.cmake")
  set(CPACK_CROMADIVINATA_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
  set(CPACK_CROMADIVINATA_BUILD_DIR "${CMAKE_BINARY_DIR}")
  set(CPACK_CROMADIVINATA_SOURCE_ARCHIVE "${CROMADIVINATA_SOURCE_ARCHIVE}")
  set(CPACK_CROMADIVINATA_SOURCE_PREFIX "cromadivinata-${PROJECT_VERSION}")
  # CPack puts the summary line in front of this.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "The computer hides a row of five slots, each one of eight colours or empty,
and the player has ten tries, entered with the mouse, to find it. After each
try black and white pegs tell how many colours are right and in the right
place, and how many are in the row elsewhere. Wins are timed and the ten best
players are listed. The screens and messages are in Spanish.")
  # Dependencies are what the installed binary links, as dpkg-shlibdeps reads them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  if(CROMADIVINATA_INSTALLING AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(STATUS "A Debian package of this build installs under ${CMAKE_INSTALL_PREFIX}; "
                   "configure with -DCMAKE_INSTALL_PREFIX=/usr for one that follows Debian's layout")
  endif()
  include(CPack)
endif()
