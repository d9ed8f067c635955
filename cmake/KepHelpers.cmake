# kep_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per test folder; ctest sees every test case.
function(kep_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # Paths come from kep_test_paths, never from definitions, so test objects compile the same in
  # every checkout.
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kep_test_paths GTest::gtest GTest::gtest_main)
  # Test code is glue around the libraries, which stay fully optimised; at -Og it compiles far faster
  # (with the sanitizers' instrumentation, in about half the time -O1 takes) and still runs well.
  target_compile_options(${T_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Each test is labelled with its folder under tests/ (engine, vst3/plugin ...), so a preset can
  # pick suites.
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${folder}" ${T_PROPERTIES})
endfunction()

# kep_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(kep_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kep_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...>)
# With KEP_BUILD_FUZZ a libFuzzer executable; otherwise a replayer of its seeds, corpus/<name>/
# beside the CMakeLists.txt, run by ctest (label "fuzz").
function(kep_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(KEP_BUILD_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${F_NAME} PRIVATE kep_fuzz_replay)
    add_test(NAME ${F_NAME}_seeds COMMAND ${F_NAME} "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_NAME}")
    set_tests_properties(${F_NAME}_seeds PROPERTIES LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# kep_add_vst3_bundle(TARGET <name> BUNDLE_NAME <"Bundle Name"> SOURCES <files...> LIBS <targets...>
#                     [RESOURCES_DIR <dir>])
# Builds a plug-in module at ${CMAKE_BINARY_DIR}/<Bundle Name>.vst3/Contents/x86_64-linux/<Bundle Name>.so
# that exports only GetPluginFactory, ModuleEntry and ModuleExit, and copies RESOURCES_DIR into
# Contents/Resources. The bundle folder is in the target property KEP_BUNDLE_DIR.
function(kep_add_vst3_bundle)
  cmake_parse_arguments(V "" "TARGET;BUNDLE_NAME;RESOURCES_DIR" "SOURCES;LIBS" ${ARGN})
  set(bundle "${CMAKE_BINARY_DIR}/${V_BUNDLE_NAME}.vst3")
  add_library(${V_TARGET} MODULE ${V_SOURCES})
  target_link_libraries(${V_TARGET} PRIVATE ${V_LIBS})
  set(exports "${CMAKE_CURRENT_BINARY_DIR}/${V_TARGET}-exports.map")
  file(WRITE "${exports}" "{\n  global: GetPluginFactory; ModuleEntry; ModuleExit;\n  local: *;\n};\n")
  # Only the libraries the module really calls become its dependencies: every one of them is
  # mapped into the host when it loads the plug-in.
  target_link_options(${V_TARGET} PRIVATE "-Wl,--version-script=${exports}" "-Wl,--as-needed")
  # In fuzz builds clang leaves the sanitizer and coverage runtimes to the executable, so a module
  # has undefined references to them by design.
  if(NOT KEP_BUILD_FUZZ)
    target_link_options(${V_TARGET} PRIVATE "-Wl,--no-undefined")
  endif()
  set_target_properties(${V_TARGET} PROPERTIES
    PREFIX ""
    OUTPUT_NAME "${V_BUNDLE_NAME}"
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/x86_64-linux"
    LINK_DEPENDS "${exports}"
    KEP_BUNDLE_DIR "${bundle}")
  if(V_RESOURCES_DIR)
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${V_RESOURCES_DIR}/*")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${V_TARGET}-resources.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle}/Contents/Resources"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${V_RESOURCES_DIR}" "${bundle}/Contents/Resources"
      COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
      DEPENDS ${resources}
      COMMENT "Copying resources into ${V_BUNDLE_NAME}.vst3")
    add_custom_target(${V_TARGET}_resources DEPENDS "${stamp}")
    add_dependencies(${V_TARGET} ${V_TARGET}_resources)
  endif()
endfunction()
