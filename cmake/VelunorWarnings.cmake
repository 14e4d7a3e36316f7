# Warnings for the project's own sources (never for the framework's).
add_library(velunor_warnings INTERFACE)
if(MSVC)
    target_compile_options(velunor_warnings INTERFACE /W4)
else()
    target_compile_options(velunor_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wunused)
endif()
