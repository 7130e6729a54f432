# Shared compile settings for every target of the project.
add_library(ombrix_options INTERFACE)
target_compile_options(ombrix_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports impossible memcpy overlaps inside inlined std::string code
  # at -O2 (GCC bug 105329); the warning says nothing about our code there.
  target_compile_options(ombrix_options INTERFACE -Wno-restrict)
endif()
target_include_directories(ombrix_options INTERFACE ${PROJECT_SOURCE_DIR})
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
