# Writes the source archive that the packages name and are shipped beside.
#
#   cmake -DSOURCE_DIR=<source> -DARCHIVE=<file>.tar.gz -DPREFIX=<folder in it>
#         [-DBUILD_DIR=<build>] -P source_archive.cmake
#
# or as a CPack pre-build script, with CPACK_CROMADIVINATA_SOURCE_DIR,
# CPACK_CROMADIVINATA_SOURCE_ARCHIVE (a file name, written into the package folder)
# and CPACK_CROMADIVINATA_SOURCE_PREFIX.
#
# A git checkout gives `git archive` of the commit that was built: HEAD when the
# work tree is clean, else a commit of its own on top of HEAD that holds the work
# tree's files as they are (changed and new files that git does not ignore), so
# that the archive is the source of the binaries beside it. That commit is made
# with a private index and fixed dates: the checkout's index and branches are not
# touched, and the same tree gives the same commit. A tree that is not a git
# checkout (an unpacked release archive) gives its files instead, without its
# build folders. The archive is written again only when its source changed.

if(DEFINED CPACK_CROMADIVINATA_SOURCE_DIR)
  set(SOURCE_DIR "${CPACK_CROMADIVINATA_SOURCE_DIR}")
  set(ARCHIVE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_CROMADIVINATA_SOURCE_ARCHIVE}")
  set(PREFIX "${CPACK_CROMADIVINATA_SOURCE_PREFIX}")
  set(BUILD_DIR "${CPACK_CROMADIVINATA_BUILD_DIR}")
endif()
foreach(_name SOURCE_DIR ARCHIVE PREFIX)
  if("${${_name}}" STREQUAL "")
    message(FATAL_ERROR "source_archive.cmake: ${_name} is not set")
  endif()
endforeach()
get_filename_component(_archive_name "${ARCHIVE}" NAME)
# What the archive was last written from, kept with the build's own files.
if(NOT "${BUILD_DIR}" STREQUAL "")
  set(_stamp "${BUILD_DIR}/CMakeFiles/${_archive_name}.source")
else()
  set(_stamp "${ARCHIVE}.source")
endif()

function(_git out)
  execute_process(COMMAND git -C "${SOURCE_DIR}" ${ARGN} RESULT_VARIABLE _status
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _status EQUAL 0)
    set(${out} "" PARENT_SCOPE)
    set(_git_error "git ${ARGN}: ${_err}" PARENT_SCOPE)
    return()
  endif()
  set(${out} "${_out}" PARENT_SCOPE)
endfunction()

# The checkout's top must be the source folder itself: a source tree unpacked
# inside some other repository is not that repository's commit.
set(_commit "")
find_program(_git_program git)
if(_git_program)
  _git(_top rev-parse --show-toplevel)
endif()
if(_git_program AND NOT _top STREQUAL "")
  file(REAL_PATH "${_top}" _top)
  file(REAL_PATH "${SOURCE_DIR}" _source_real)
endif()
if(_git_program AND NOT _top STREQUAL "" AND _top STREQUAL _source_real)
  _git(_head rev-parse --verify HEAD)
  set(_index "${_stamp}.index")
  file(REMOVE "${_index}")
  set(ENV{GIT_INDEX_FILE} "${_index}")
  _git(_read read-tree HEAD)
  if(NOT _head STREQUAL "")
    _git(_added add --all .)
  endif()
  _git(_tree write-tree)
  unset(ENV{GIT_INDEX_FILE})
  file(REMOVE "${_index}")
  _git(_head_tree rev-parse --verify HEAD^{tree})
  if(_head STREQUAL "" OR _tree STREQUAL "")
    message(FATAL_ERROR "Cannot read the commit of the git checkout ${SOURCE_DIR} for ${_archive_name}: "
                        "${_git_error}")
  elseif(_tree STREQUAL _head_tree)
    set(_commit "${_head}")
  else()
    _git(_head_date log -1 --format=%cI HEAD)
    set(ENV{GIT_AUTHOR_NAME} "Cromadivinata build")
    set(ENV{GIT_AUTHOR_EMAIL} "build@localhost")
    set(ENV{GIT_AUTHOR_DATE} "${_head_date}")
    set(ENV{GIT_COMMITTER_NAME} "Cromadivinata build")
    set(ENV{GIT_COMMITTER_EMAIL} "build@localhost")
    set(ENV{GIT_COMMITTER_DATE} "${_head_date}")
    _git(_commit commit-tree ${_tree} -p ${_head} -m "The work tree as built, on top of ${_head}")
    if(_commit STREQUAL "")
      message(FATAL_ERROR "Cannot record the work tree's changes for ${_archive_name}: ${_git_error}")
    endif()
    string(SUBSTRING "${_head}" 0 12 _short)
    message(STATUS "${_archive_name}: the work tree differs from commit ${_short}; "
                   "the archive holds it as built, as commit ${_commit}")
  endif()
  set(_source "git ${_commit}")
else()
  # The folder's files, as a git checkout would list them: no build folders, no
  # editors' swap files, nothing of git's own.
  file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false "${SOURCE_DIR}/*")
  list(FILTER _files EXCLUDE REGEX "^(build|build-[^/]*|\\.git)/|(^|/)node_modules/|\\.swp$")
  if(NOT "${BUILD_DIR}" STREQUAL "")
    file(RELATIVE_PATH _build_relative "${SOURCE_DIR}" "${BUILD_DIR}")
    if(NOT _build_relative MATCHES "^\\.\\./" AND NOT IS_ABSOLUTE "${_build_relative}")
      list(FILTER _files EXCLUDE REGEX "^${_build_relative}/")
    endif()
  endif()
  list(SORT _files)
  set(_source "")
  foreach(_file ${_files})
    file(SHA256 "${SOURCE_DIR}/${_file}" _hash)
    string(APPEND _source "${_hash} ${_file}\n")
  endforeach()
  string(SHA256 _source "${_source}")
  set(_source "files ${_source}")
endif()

if(EXISTS "${ARCHIVE}" AND EXISTS "${_stamp}")
  file(READ "${_stamp}" _kept)
  if(_kept STREQUAL _source)
    return()
  endif()
endif()

set(_partial "${ARCHIVE}.partial")
file(REMOVE_RECURSE "${_partial}" "${_partial}.tree")
if(NOT _commit STREQUAL "")
  execute_process(COMMAND git -C "${SOURCE_DIR}" archive --format=tar.gz "--prefix=${PREFIX}/"
                          -o "${_partial}" ${_commit}
                  RESULT_VARIABLE _status)
  set(_what "commit ${_commit}")
else()
  message(STATUS "${_archive_name}: ${SOURCE_DIR} is not a git checkout; the archive holds its files "
                 "(without build folders)")
  foreach(_file ${_files})
    get_filename_component(_dir "${_partial}.tree/${PREFIX}/${_file}" DIRECTORY)
    file(COPY "${SOURCE_DIR}/${_file}" DESTINATION "${_dir}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf "${_partial}" "${PREFIX}"
                  WORKING_DIRECTORY "${_partial}.tree" RESULT_VARIABLE _status)
  file(REMOVE_RECURSE "${_partial}.tree")
  set(_what "the files of ${SOURCE_DIR}")
endif()
if(NOT _status EQUAL 0)
  file(REMOVE "${_partial}")
  message(FATAL_ERROR "Could not write the source archive ${ARCHIVE}")
endif()
file(RENAME "${_partial}" "${ARCHIVE}")
file(WRITE "${_stamp}" "${_source}")
message(STATUS "Wrote ${ARCHIVE} from ${_what}")
