# One interface target carries the warning flags, and every target the project builds links it,
# so no library, program or test is left with other flags. LUNVEX_WERROR turns them into errors.
add_library(lunvex_warnings INTERFACE)
target_compile_options(lunvex_warnings INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
if(LUNVEX_WERROR)
    target_compile_options(lunvex_warnings INTERFACE -Werror)
endif()

# lunvex_link_warnings(<dir>): links lunvex_warnings into every compiled target defined in <dir>
# and the folders below it. Called once, at the end of the top-level list file.
function(lunvex_link_warnings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE lunvex_warnings)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        lunvex_link_warnings(${subdir})
    endforeach()
endfunction()
