# Writes a browser build's offline worker (SITE/sw.js) from
# platform/web/site/sw.js: every file of the folder but the worker, the
# compressed copies and the plain-text notices (notices/index.html holds their
# texts), each with its SHA-256, and a version made of them all.
# WebSite.cmake runs it on the folder it makes; cmake -DSITE=<folder> -P runs
# it on any other (the browser tests make a second build that way).
cmake_minimum_required(VERSION 3.25)
file(READ "${CMAKE_CURRENT_LIST_DIR}/../platform/web/site/sw.js" _worker)
file(GLOB_RECURSE _files RELATIVE "${SITE}" "${SITE}/*")
list(FILTER _files EXCLUDE REGEX "(^sw\\.js|\\.gz|\\.br)$|^notices/")
if(EXISTS "${SITE}/notices/index.html")
  list(APPEND _files notices/index.html)
endif()
list(SORT _files)
set(_entries "")
foreach(_file ${_files})
  file(SHA256 "${SITE}/${_file}" _hash)
  string(APPEND _entries "${_file} ${_hash}\n")
  list(APPEND _json "[\"${_file}\", \"${_hash}\"]")
endforeach()
string(SHA256 _version "${_entries}")
string(SUBSTRING "${_version}" 0 20 _version)
list(JOIN _json ",\n    " _json)
set(_placeholder "const build = { version: 'source', files: [] };")
string(FIND "${_worker}" "${_placeholder}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "platform/web/site/sw.js has no line \"${_placeholder}\" for the build")
endif()
string(REPLACE "${_placeholder}"
       "const build = { version: '${_version}', files: [\n    ${_json}\n  ] };" _worker "${_worker}")
file(WRITE "${SITE}/sw.js" "${_worker}")
