# Each test runs on an X server of its own when Xvfb is there (tests that show windows would
# otherwise take each other's focus when run in parallel on one display).
find_program(TREVALO_XVFB Xvfb)

# Every tests/tst_*.cpp next to a component becomes one QTest executable and one CTest test.
# Files in tests/support/ are shared by the tests of that component.
#
#   trevalo_add_tests(PREFIX kit LIBS trevalo_kit LABELS kit)
function(trevalo_add_tests)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS;LABELS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp")
  file(GLOB support_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h")
  set(support_target "")
  if(support_sources)
    set(support_target ${ARG_PREFIX}_test_support)
    add_library(${support_target} ${support_sources})
    target_include_directories(${support_target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests/support")
    target_link_libraries(${support_target} PUBLIC ${ARG_LIBS} Qt6::Test)
    trevalo_test_definitions(${support_target})
  endif()
  foreach(src IN LISTS test_sources)
    get_filename_component(name "${src}" NAME_WE)
    set(exe ${ARG_PREFIX}_${name})
    add_executable(${exe} "${src}")
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} ${support_target} Qt6::Test)
    trevalo_test_definitions(${exe})
    if(TREVALO_XVFB)
      add_test(NAME ${ARG_PREFIX}.${name} COMMAND "${PROJECT_SOURCE_DIR}/cmake/own-display.sh" $<TARGET_FILE:${exe}>)
    else()
      add_test(NAME ${ARG_PREFIX}.${name} COMMAND ${exe})
    endif()
    set_tests_properties(${ARG_PREFIX}.${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 240)
  endforeach()
endfunction()

# Tests reach the simulated node and the source tree through these definitions.
function(trevalo_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    TREVALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TREVALO_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TREVALO_NODE_SIM="$<TARGET_FILE:trevalo-node-sim>"
    TREVALO_SCENARIOS_DIR="${PROJECT_SOURCE_DIR}/node/scenarios")
  add_dependencies(${target} trevalo-node-sim)
endfunction()
