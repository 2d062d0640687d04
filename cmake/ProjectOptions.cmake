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
