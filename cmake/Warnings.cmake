# Warnings: cromadivinata_warnings for every target of the project, and
# cromadivinata_strict_warnings on top for the layers' own sources (the game, the
# platform and its hosts), which cmake/Layers.cmake gives each layer's target.
# With CROMADIVINATA_WERROR (the developer presets and CI) any warning stops the build.

add_library(cromadivinata_warnings INTERFACE)
target_compile_options(cromadivinata_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(CROMADIVINATA_WERROR)
  target_compile_options(cromadivinata_warnings INTERFACE -Werror)
endif()

# A narrowing, a sign change, a C cast, a hidden name or a virtual function that
# hides instead of overriding is where an off-by-one or a wrong call hides.
add_library(cromadivinata_strict_warnings INTERFACE)
target_compile_options(cromadivinata_strict_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
                            -Wnon-virtual-dtor -Woverloaded-virtual>)
