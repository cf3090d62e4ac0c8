# velmora_add_tests(<folder> LIBS <libs...>): one test program per *_test.cpp file
# in <folder>, each registered with ctest through gtest_discover_tests.
include(GoogleTest)

# The real P-CAD sample files, in shared/samples beside the project.
get_filename_component(VELMORA_SAMPLES_DIR "${PROJECT_SOURCE_DIR}/../shared/samples" ABSOLUTE)
function(velmora_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME_WE)
    string(REPLACE "/" "_" prefix "${folder}")
    set(target "${prefix}_${name}")
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_compile_definitions(${target} PRIVATE
      VELMORA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
      VELMORA_SAMPLES="${VELMORA_SAMPLES_DIR}"
      VELMORA_CLI="$<TARGET_FILE:velmora-cli>"
      VELMORA_BUILD_DIR="${PROJECT_BINARY_DIR}"
      VELMORA_KICAD_READERS="${PROJECT_SOURCE_DIR}/build/kicad-readers")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
