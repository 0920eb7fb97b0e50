# Include roots that hold the layers: a layer's target sees only its own headers
# and those of the layers below it, so an #include against the layers does not
# compile.
#   game/ -> board/, records/ -> state/;  game/, board/, records/ -> platform/ (the core)
#   platform/sdl/, platform/script/, platform/web/ (the hosts) -> the core
# A root is a folder of links into the source tree, made afresh at each configure,
# so a header keeps its one name ("platform/base/screen.h") wherever it may be seen.
# SDL's and libpng's headers sit on the system's own path, which no root hides:
# every layer but their one user gets stand-ins for them that stop the compile.
# What the compiler finds beside the including file ("../game/config.h") no root
# can hold: scripts/check-layers, the fast first check, catches that too.

set(CROMADIVINATA_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")
set(CROMADIVINATA_HOSTS sdl script web)
file(REMOVE_RECURSE "${CROMADIVINATA_LAYER_ROOTS}")

function(_cromadivinata_layer_link layer path)
  set(_link "${CROMADIVINATA_LAYER_ROOTS}/${layer}/${path}")
  get_filename_component(_parent "${_link}" DIRECTORY)
  file(MAKE_DIRECTORY "${_parent}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${_link}" SYMBOLIC)
endfunction()

foreach(_layer state board records game)
  _cromadivinata_layer_link(${_layer} ${_layer})
endforeach()
foreach(_host ${CROMADIVINATA_HOSTS})
  _cromadivinata_layer_link(${_host} platform/${_host})
endforeach()
# The core is platform/ but the hosts' folders, a link for each header. The input
# queues that the hosts fill are in a root of their own, which the game's layers
# do not see: they ask about the window through platform/base/window.h.
set(CROMADIVINATA_HOST_SIDE_HEADERS platform/base/input.h)
file(GLOB_RECURSE _core_headers RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
     "${CMAKE_SOURCE_DIR}/platform/*.h")
foreach(_header ${_core_headers})
  if(_header MATCHES "^platform/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST CROMADIVINATA_HOSTS)
    continue()
  elseif(_header IN_LIST CROMADIVINATA_HOST_SIDE_HEADERS)
    _cromadivinata_layer_link(host-side ${_header})
  else()
    _cromadivinata_layer_link(platform ${_header})
  endif()
endforeach()

# Stand-ins, under the names that reach a library's headers from the system's path.
function(_cromadivinata_stand_ins root owner)
  file(MAKE_DIRECTORY "${CROMADIVINATA_LAYER_ROOTS}/${root}")
  foreach(_header ${ARGN})
    file(WRITE "${CROMADIVINATA_LAYER_ROOTS}/${root}/${_header}"
         "// Stands in for <${_header}> where the layers do not let it in.\n"
         "#error \"<${_header}> is included only by ${owner}\"\n")
  endforeach()
endfunction()
set(_sdl_headers "")
foreach(_dir ${SDL2_INCLUDE_DIRS})
  get_filename_component(_name "${_dir}" NAME)
  get_filename_component(_parent "${_dir}" DIRECTORY)
  if(_name STREQUAL "SDL2")
    file(GLOB _found RELATIVE "${_parent}" "${_dir}/*.h")
    list(APPEND _sdl_headers ${_found})
  endif()
endforeach()
list(REMOVE_DUPLICATES _sdl_headers)
_cromadivinata_stand_ins(not-sdl "the SDL host, platform/sdl/" ${_sdl_headers})
set(_png_headers "")
foreach(_dir ${PNG_INCLUDE_DIRS})
  file(GLOB _found RELATIVE "${_dir}" "${_dir}/png*.h" "${_dir}/libpng*/png*.h")
  list(APPEND _png_headers ${_found})
endforeach()
list(REMOVE_DUPLICATES _png_headers)
_cromadivinata_stand_ins(not-png "the scripted host's picture dump" ${_png_headers})

# What each layer sees: its own root first, then those below it.
set(_cromadivinata_sees_state state)
set(_cromadivinata_sees_platform platform host-side)
set(_cromadivinata_sees_sdl sdl platform host-side)
set(_cromadivinata_sees_script script platform host-side)
set(_cromadivinata_sees_web web platform host-side)
set(_cromadivinata_sees_board board state platform)
set(_cromadivinata_sees_records records state platform)
set(_cromadivinata_sees_game game board records state platform)

# cromadivinata_layer_includes(<layer> <variable>): the include folders of a layer's
# own sources, stand-ins included.
function(cromadivinata_layer_includes layer variable)
  if(NOT DEFINED _cromadivinata_sees_${layer})
    message(FATAL_ERROR "No layer ${layer}")
  endif()
  set(_dirs "")
  foreach(_seen ${_cromadivinata_sees_${layer}})
    list(APPEND _dirs "${CROMADIVINATA_LAYER_ROOTS}/${_seen}")
  endforeach()
  if(NOT layer STREQUAL "sdl")
    list(APPEND _dirs "${CROMADIVINATA_LAYER_ROOTS}/not-sdl")
  endif()
  if(NOT layer STREQUAL "script")
    list(APPEND _dirs "${CROMADIVINATA_LAYER_ROOTS}/not-png")
  endif()
  set(${variable} ${_dirs} PARENT_SCOPE)
endfunction()

# What whoever links a layer sees of it: its own root, and for a host the input
# queues, which its interface hands over (only entry points and tests link a host).
function(_cromadivinata_layer_exports layer variable)
  set(_dirs "${CROMADIVINATA_LAYER_ROOTS}/${layer}")
  if(layer IN_LIST CROMADIVINATA_HOSTS)
    list(APPEND _dirs "${CROMADIVINATA_LAYER_ROOTS}/host-side")
  endif()
  set(${variable} ${_dirs} PARENT_SCOPE)
endfunction()

# cromadivinata_layer(<target> <layer>): the target's sources see what the layer
# sees; whoever links it sees the layer's exports, and the lower layers' roots
# through the targets that it links in turn.
function(cromadivinata_layer target layer)
  cromadivinata_layer_includes(${layer} _dirs)
  _cromadivinata_layer_exports(${layer} _exports)
  target_include_directories(${target} PRIVATE ${_dirs} INTERFACE ${_exports})
  target_link_libraries(${target} PRIVATE cromadivinata_strict_warnings)
endfunction()

# cromadivinata_layers_by_folder(<target> <host> [folder...]): for a target that
# compiles several layers at once (the browser build), each source sees what its
# folder's layer sees, and the given folders; whoever links it sees the game's
# layers, the host and those folders.
function(cromadivinata_layers_by_folder target host)
  get_target_property(_sources ${target} SOURCES)
  foreach(_source ${_sources})
    get_filename_component(_path "${_source}" ABSOLUTE)
    set(_layer "")
    foreach(_base "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
      file(RELATIVE_PATH _relative "${_base}" "${_path}")
      if(_relative MATCHES "^platform/([a-z0-9_]+)/" AND CMAKE_MATCH_1 IN_LIST CROMADIVINATA_HOSTS)
        set(_layer ${CMAKE_MATCH_1})
      elseif(_relative MATCHES "^platform/")
        set(_layer platform)
      elseif(_relative MATCHES "^(state|board|records|game)/")
        set(_layer ${CMAKE_MATCH_1})
      endif()
      if(_layer)
        break()
      endif()
    endforeach()
    if(NOT _layer)
      message(FATAL_ERROR "${_source} is in no layer")
    endif()
    cromadivinata_layer_includes(${_layer} _dirs)
    set_property(SOURCE "${_source}" APPEND PROPERTY INCLUDE_DIRECTORIES ${_dirs} ${ARGN})
  endforeach()
  _cromadivinata_layer_exports(${host} _interface)
  foreach(_layer game board records state platform)
    list(APPEND _interface "${CROMADIVINATA_LAYER_ROOTS}/${_layer}")
  endforeach()
  target_include_directories(${target} INTERFACE ${_interface} ${ARGN})
  target_link_libraries(${target} PRIVATE cromadivinata_strict_warnings)
endfunction()

# cromadivinata_outside_layers(<target>): what is in no layer (the tests, tools and
# trials) names its own headers from the source root, and the generated ones.
function(cromadivinata_outside_layers target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
endfunction()
