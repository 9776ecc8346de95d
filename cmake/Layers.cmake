# lunvex_include_root(<target> <root> <prefix> <folder>): gives <target> a PUBLIC include root
# (build/<preset>/layers/<root>) that holds one link, <prefix>, to <folder>. A target then finds
# "<prefix>/X.h" for its own folder and for the targets it links, and nothing else: a header of a
# layer it does not link is not found, so a wrong include fails the build.
function(lunvex_include_root target root prefix folder)
    set(dir ${CMAKE_BINARY_DIR}/layers/${root})
    get_filename_component(parent ${dir}/${prefix} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${dir}/${prefix} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${dir})
endfunction()
