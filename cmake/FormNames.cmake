# pc_add_form_names(<target> <form.ui>...): an interface target whose users include, for each form,
# "form/<Form>.h" with the names of its controls (cmake/form_names.py writes them into the build
# tree). The script runs again when its form or the script changes and rewrites the header only when
# the names changed: a name dropped from a form stops the build of every handler that still uses it,
# and an edit of a form's looks recompiles nothing.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(pc_add_form_names target)
    set(script ${PROJECT_SOURCE_DIR}/cmake/form_names.py)
    set(include_dir ${CMAKE_CURRENT_BINARY_DIR}/form_names)
    set(headers)
    foreach(ui IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH ui BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        cmake_path(GET ui STEM LAST_ONLY form)
        set(header ${include_dir}/form/${form}.h)
        add_custom_command(OUTPUT ${header}
            COMMAND Python3::Interpreter ${script} ${ui} ${header}
            DEPENDS ${ui} ${script}
            COMMENT "Control names of ${form}"
            VERBATIM)
        list(APPEND headers ${header})
    endforeach()
    add_custom_target(${target}_headers DEPENDS ${headers})
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_dir})
    add_dependencies(${target} ${target}_headers)
endfunction()
