# kol_add_library(<name> SOURCES <files...> DEPENDS <targets...>)
# One static library per lib folder. lib/ is the include root of every library: an include names the
# layer of the header (#include "platform/Dialogs.h").
function(kol_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/lib)
    target_link_libraries(${name} PUBLIC kol_common ${ARG_DEPENDS})
endfunction()
