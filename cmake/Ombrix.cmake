# Shared compile settings for every target of the project; ombrix_plain_options
# are the same without the sanitizers (ombrix_plain_copy).
add_library(ombrix_plain_options INTERFACE)
target_compile_options(ombrix_plain_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports impossible memcpy overlaps inside inlined std::string code
  # at -O2 (GCC bug 105329); the warning says nothing about our code there.
  target_compile_options(ombrix_plain_options INTERFACE -Wno-restrict)
endif()
target_include_directories(ombrix_plain_options INTERFACE ${PROJECT_SOURCE_DIR})
add_library(ombrix_options INTERFACE)
target_link_libraries(ombrix_options INTERFACE ombrix_plain_options)
if(OMBRIX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Coverage feedback for the libraries too, not only for the fuzz targets.
  target_compile_options(ombrix_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(OMBRIX_SANITIZE)
  target_compile_options(ombrix_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(ombrix_options INTERFACE -fsanitize=address,undefined)
endif()

# ombrix_library(<name> [LIBS ...]): a static library from every .cpp of the
# current folder; new source files are picked up at the next build.
function(ombrix_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()  # a folder without code yet has no library
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_link_libraries(${name} PUBLIC ombrix_options ${ARG_LIBS})
endfunction()

# ombrix_plain_copy(<library> [LIBS ...]): the library once more as
# <library>_plain, built without the sanitizers (and only when a target needs
# it), linking the given libraries in place of the project's own ones. For a
# program that must run where the sanitizers cannot: under an address-space
# limit their shadow memory takes it all, and their allocator ends the
# program where an allocation fails instead of throwing std::bad_alloc.
function(ombrix_plain_copy name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_target_property(srcs ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  list(TRANSFORM srcs PREPEND "${dir}/" REGEX "^[^/]")
  get_target_property(libs ${name} LINK_LIBRARIES)
  list(REMOVE_ITEM libs ombrix_options base readers checksums texts platform controls filelist_core filelist output
       options)
  add_library(${name}_plain STATIC EXCLUDE_FROM_ALL ${srcs})
  target_link_libraries(${name}_plain PUBLIC ombrix_plain_options ${ARG_LIBS} ${libs})
endfunction()
