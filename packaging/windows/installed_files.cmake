# Writes the installer's list of the portable folder's files as two NSIS macros,
# INSTALL_FILES and UNINSTALL_FILES, so that the uninstaller removes exactly what
# was installed and leaves anything else in the folder (a player's "lista.dat").
#   cmake -DSTAGE=<portable folder> -DOUTPUT=<file>.nsh -P installed_files.cmake

file(GLOB_RECURSE _files RELATIVE "${STAGE}" LIST_DIRECTORIES false "${STAGE}/*")
file(GLOB_RECURSE _entries RELATIVE "${STAGE}" LIST_DIRECTORIES true "${STAGE}/*")
set(_dirs ${_entries})
list(REMOVE_ITEM _dirs ${_files})
list(SORT _files)
list(SORT _dirs)
if(NOT _files)
  message(FATAL_ERROR "installed_files.cmake: no files in ${STAGE}")
endif()

set(_install "!macro INSTALL_FILES\n")
# No folder is a file's folder: the first file sets the output path too.
set(_outpath "/")
foreach(_file ${_files})
  get_filename_component(_dir "${_file}" DIRECTORY)
  string(REPLACE "/" "\\" _win_dir "${_dir}")
  if(NOT _dir STREQUAL _outpath)
    if(_dir STREQUAL "")
      string(APPEND _install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND _install "  SetOutPath \"$INSTDIR\\${_win_dir}\"\n")
    endif()
    set(_outpath "${_dir}")
  endif()
  string(APPEND _install "  File \"${STAGE}/${_file}\"\n")
endforeach()
string(APPEND _install "!macroend\n")

set(_uninstall "!macro UNINSTALL_FILES\n")
foreach(_file ${_files})
  string(REPLACE "/" "\\" _win_file "${_file}")
  string(APPEND _uninstall "  Delete \"$INSTDIR\\${_win_file}\"\n")
endforeach()
# Deepest folders first; RMDir without /r leaves a folder that still holds something.
list(REVERSE _dirs)
foreach(_dir ${_dirs})
  string(REPLACE "/" "\\" _win_dir "${_dir}")
  string(APPEND _uninstall "  RMDir \"$INSTDIR\\${_win_dir}\"\n")
endforeach()
string(APPEND _uninstall "!macroend\n")

file(WRITE "${OUTPUT}" "; The portable folder's files, written by installed_files.cmake.\n${_install}${_uninstall}")
