# Makes a browser build's folder afresh: the page with its style sheet and
# script inside it (the browser lays it out at once instead of waiting for a
# second and a third request), the program beside it, both minified, the
# font notices as a page of their own (with the plain files beside it), the
# web app manifest and its icons, the offline worker (WebWorker.cmake), and
# a gzip and a brotli copy of every file for servers that send them. The
# program's own script stays a file of its own: inside the page, it held up
# the wasm, whose bytes reach the program only between two of the page's
# tasks.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/notices")
file(READ "${PAGE}/index.html" _page)
find_program(_node node REQUIRED)
foreach(_inline "${PAGE}/page.css|<link rel=\"stylesheet\" href=\"page.css\">|style"
                "${PAGE}/store.js|<script src=\"store.js\"></script>|script"
                "${PAGE}/page.js|<script src=\"page.js\"></script>|script"
                "${PAGE}/install.js|<script src=\"install.js\"></script>|script")
  string(REPLACE "|" ";" _inline "${_inline}")
  list(GET _inline 0 _file)
  list(GET _inline 1 _tag)
  list(GET _inline 2 _element)
  string(FIND "${_page}" "${_tag}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${PAGE}/index.html has no ${_tag} to put ${_file} in")
  endif()
  file(READ "${_file}" _text)
  # Inside the element, these would end it or change how the page is read.
  string(TOLOWER "${_text}" _lower)
  foreach(_breaking "</${_element}" "<!--")
    string(FIND "${_lower}" "${_breaking}" _bad)
    if(NOT _bad LESS 0)
      message(FATAL_ERROR "${_file} holds \"${_breaking}\" and cannot go inside the page")
    endif()
  endforeach()
  string(REPLACE "${_tag}" "<${_element}>\n${_text}</${_element}>" _page "${_page}")
endforeach()
file(WRITE "${SITE}/index.html" "${_page}")
file(COPY "${PROGRAM}/cromadivinata.js" "${PROGRAM}/cromadivinata.wasm" DESTINATION "${SITE}")
# Comments, spaces and long local names were two fifths of their bytes.
foreach(_minify "page|index.html" "program|cromadivinata.js")
  string(REPLACE "|" ";" _minify "${_minify}")
  list(GET _minify 0 _kind)
  list(GET _minify 1 _file)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "NODE_PATH=/usr/share/nodejs"
                          "${_node}" "${CMAKE_CURRENT_LIST_DIR}/WebMinify.cjs" ${_kind} "${SITE}/${_file}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(READ "${WEB}/site/notices.html" _notices)
string(REGEX MATCHALL "@[A-Za-z0-9._-]+@" _wanted "${_notices}")
set(_names "")
foreach(_file ${NOTICES})
  get_filename_component(_name "${_file}" NAME)
  list(APPEND _names "@${_name}@")
endforeach()
foreach(_name ${_wanted})
  if(NOT _name IN_LIST _names)
    message(FATAL_ERROR "${WEB}/site/notices.html asks for ${_name}, which is not among the notices")
  endif()
endforeach()
foreach(_file ${NOTICES})
  file(COPY "${_file}" DESTINATION "${SITE}/notices")
  # Each licence's text as it is, where the page names its file.
  get_filename_component(_name "${_file}" NAME)
  file(READ "${_file}" _text)
  string(REPLACE "&" "&amp;" _text "${_text}")
  string(REPLACE "<" "&lt;" _text "${_text}")
  string(REPLACE ">" "&gt;" _text "${_text}")
  string(REPLACE "@${_name}@" "${_text}" _notices "${_notices}")
endforeach()
file(WRITE "${SITE}/notices/index.html" "${_notices}")
file(COPY "${WEB}/site/manifest.webmanifest" DESTINATION "${SITE}")
file(GLOB _icons "${ICONS}/*.png")
file(COPY ${_icons} DESTINATION "${SITE}/icons")
file(READ "${SITE}/manifest.webmanifest" _manifest)
string(JSON _count LENGTH "${_manifest}" icons)
math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
  string(JSON _icon GET "${_manifest}" icons ${_i} src)
  if(NOT EXISTS "${SITE}/${_icon}")
    message(FATAL_ERROR "The manifest names ${_icon}, which ${ICONS} does not hold")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/WebWorker.cmake")
# The gzip copies are zopfli's: the same format, 5 % smaller than gzip -9's.
find_program(_zopfli zopfli REQUIRED)
find_program(_brotli brotli REQUIRED)
file(GLOB_RECURSE _all "${SITE}/*")
list(FILTER _all EXCLUDE REGEX "\\.(gz|br)$")
foreach(_file ${_all})
  execute_process(COMMAND "${_zopfli}" --gzip "${_file}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${_brotli}" -q 11 -k -f "${_file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
