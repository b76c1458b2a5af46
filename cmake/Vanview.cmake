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

# vanview_moc_in_unity()
# Qt's automatic moc compiles a target's moc files as one more source of their own, which parses Qt's and the
# target's headers once more. Called once at the end of the top-level CMakeLists, this puts that source into the
# unity batches of every target that has automatic moc and a unity build, so those headers are parsed once.
function(vanview_moc_in_unity)
  set(directories ${CMAKE_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${children})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(automoc ${target} AUTOMOC)
      get_target_property(unity ${target} UNITY_BUILD)
      get_target_property(type ${target} TYPE)
      if(automoc AND unity AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
        set(wrapper ${binary_dir}/${target}_autogen_unity/mocs_compilation.cpp)
        set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        set(content "#include \"../${target}_autogen/mocs_compilation.cpp\"\n")
        file(CONFIGURE OUTPUT ${wrapper} CONTENT "${content}")
        target_sources(${target} PRIVATE ${wrapper})
      endif()
    endforeach()
  endwhile()
endfunction()
