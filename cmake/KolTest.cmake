# kol_add_test(<source.cpp> LIBS <targets...>)
# Builds one QTest executable named after the source and registers it with CTest, headless.
# LAUNCHER: a command that runs the test executable (for example a private session bus).
function(kol_add_test source)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS;LAUNCHER" ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE kol_common kol_testsupport Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 600)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# kol_add_tests(TESTS <tst_*.cpp...> LIBS <targets...>): each source is one test.
function(kol_add_tests)
    cmake_parse_arguments(ARG "" "" "TESTS;LIBS" ${ARGN})
    foreach(t ${ARG_TESTS})
        kol_add_test(${t} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
