# Makes a browser build's folder afresh: the page with its style sheet and
# script inside it (the browser lays it out at once instead of waiting for a
# second and a third request), the program beside it, the font notices, and
# a gzip and a brotli copy of every file for servers that send them. The
# program's own script stays a file of its own: inside the page, it held up
# the wasm, whose bytes reach the program only between two of the page's tasks.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}/notices")
file(READ "${PAGE}/index.html" _page)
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
foreach(_file ${NOTICES})
  file(COPY "${_file}" DESTINATION "${SITE}/notices")
endforeach()
find_program(_gzip gzip REQUIRED)
find_program(_brotli brotli REQUIRED)
file(GLOB_RECURSE _all "${SITE}/*")
list(FILTER _all EXCLUDE REGEX "\\.(gz|br)$")
foreach(_file ${_all})
  execute_process(COMMAND "${_gzip}" -9 -n -k -f "${_file}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${_brotli}" -q 11 -k -f "${_file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
