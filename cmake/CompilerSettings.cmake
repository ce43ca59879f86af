# One compiler configuration for the program's build and the sanitizer build (fuzz/):
# the language level, Qt's code generators, the compile cache and the warnings.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
# Rebuilds of an unchanged tree (a fresh clone, a second build folder) come from the cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# The test command builds with warnings as errors, so a new warning stops the change that
# brought it; a shop building the program on a newer compiler is not stopped by one.
option(CUCIVO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
# Relocations read-only and bound at start, as Debian builds its programs.
add_link_options(-Wl,-z,relro -Wl,-z,now)
if(CUCIVO_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
