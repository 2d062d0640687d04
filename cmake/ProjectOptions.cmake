# One interface target carries the language standard, warnings and sanitizer switch for every target.
add_library(pc_options INTERFACE)
target_compile_features(pc_options INTERFACE cxx_std_20)
target_compile_options(pc_options INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
    -Woverloaded-virtual -Wpedantic -Wnull-dereference -Wformat=2)
option(PC_WERROR "Treat warnings as errors" ON)
if(PC_WERROR)
    target_compile_options(pc_options INTERFACE -Werror)
endif()
option(PC_ASAN "Build with address and undefined-behaviour sanitizers" OFF)
if(PC_ASAN)
    target_compile_options(pc_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(pc_options INTERFACE -fsanitize=address,undefined)
endif()
# GCC 12 reports -Wrestrict for a short literal joined to or assigned to a std::string in optimised
# builds (a false positive of that release, gone in GCC 13); with -Werror it would stop every Release
# build on Debian 12, so that one warning is off there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(pc_options INTERFACE -Wno-restrict)
endif()
