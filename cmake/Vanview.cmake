# Helpers shared by every folder of the tree.

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order.
function(vanview_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vanview_test_code(<target>...)
# Test code is compiled for the compiler's time rather than for speed: at -O0 (the code under test keeps the build
# type's optimisation) and, where a target has several sources, as one unity source, so that GoogleTest's and the
# libraries' headers are parsed once per test program. A source that cannot share its unit with the others (a helper
# of the same name in an anonymous namespace, say) is marked with SKIP_UNITY_BUILD_INCLUSION where it is listed.
function(vanview_test_code)
  foreach(target ${ARGN})
    # A fixture in an anonymous namespace of a source that the unity source includes is no fault of the test.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>
                           $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${VANVIEW_UNITY} UNITY_BUILD_BATCH_SIZE 0)
  endforeach()
endfunction()

# vanview_add_gtest(<name> SOURCES ... LIBS ... [ENV ...])
# A GoogleTest program, built into target/tests and registered with CTest as one test.
function(vanview_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  vanview_test_code(${name})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "QT_QPA_PLATFORM=offscreen" "VANVIEW_BUILD_DIR=${CMAKE_BINARY_DIR}"
          "VANVIEW_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# vanview_add_plugin(<name> SOURCES ... LIBS ...)
# A plug-in module: no "lib" prefix, ".so" suffix, beside the programs (the plug-in search path).
function(vanview_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
endfunction()

# vanview_add_unit_ui(<module> SOURCES ... [LIBS ...])
# An editor-side unit plug-in module on the editor-side frame (unitframe_ui, plugins/units/unitframe), with moc and
# rcc, and its tests/ folder when it has one.
function(vanview_add_unit_ui module)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)
  vanview_add_plugin(${module} SOURCES ${ARG_SOURCES} LIBS unitframe_ui plug_ui Qt5::Widgets ${ARG_LIBS})
  set_target_properties(${module} PROPERTIES AUTOMOC ON AUTORCC ON)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

# vanview_add_unit_ui_test(<module> SOURCES ... [LIBS ...])
# The test <module>_test of an editor-side unit plug-in module, which loads the module by name on the fake editor
# (uitest, plugins/units/uitest).
function(vanview_add_unit_ui_test module)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vanview_add_gtest(${module}_test SOURCES ${ARG_SOURCES} LIBS uitest ${ARG_LIBS})
  add_dependencies(${module}_test ${module})
endfunction()
