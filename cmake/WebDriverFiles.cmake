# Writes the driver directory's files as a C++ header of byte arrays, for the
# browser build, which has no file system to carry them in:
#   cmake -DOUTPUT=<header> -DDIRECTORY=<driver directory> -DFILES=<a;b;c> -P WebDriverFiles.cmake
set(_text "// The driver directory's files, compiled into the browser build: made by\n")
string(APPEND _text "// cmake/WebDriverFiles.cmake from the generated files, never edited.\n")
string(APPEND _text "#pragma once\n\n#include <cstdint>\n#include <span>\n#include <string_view>\n\n")
string(APPEND _text "namespace platform::embedded {\n\n")
string(APPEND _text "inline constexpr std::string_view kDirectory = \"${DIRECTORY}\";\n\n")
set(_table "")
set(_index 0)
foreach(_file ${FILES})
  get_filename_component(_name "${_file}" NAME)
  file(READ "${_file}" _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  # Sixteen bytes a line.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n  " _bytes "${_bytes}")
  string(APPEND _text "inline constexpr std::uint8_t kBytes${_index}[] = {\n  ${_bytes}\n};\n")
  string(APPEND _table "    {\"${_name}\", kBytes${_index}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
string(APPEND _text "\nstruct File {\n  std::string_view name;\n  std::span<const std::uint8_t> bytes;\n};\n\n")
string(APPEND _text "inline constexpr File kFiles[] = {\n${_table}};\n\n}  // namespace platform::embedded\n")
file(WRITE "${OUTPUT}.new" "${_text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
