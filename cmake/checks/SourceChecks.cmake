# Checks of the source tree that run as ctest tests in every configuration `make test` builds.
find_program(HANDHOLD_CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
add_test(NAME SourceChecks.Formatting
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DCLANG_FORMAT=${HANDHOLD_CLANG_FORMAT}
                 -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckFormat.cmake)
add_test(NAME SourceChecks.IncludesFollowTheLayers
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckIncludes.cmake)
# A small tree whose component includes the HUD, which includes the component back: only the upward one is named.
add_test(NAME SourceChecks.AnIncludeUpBetweenGameFoldersIsRefused
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/Tests/SourceChecks/UpwardGameInclude
                 -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckIncludes.cmake)
set_tests_properties(SourceChecks.AnIncludeUpBetweenGameFoldersIsRefused PROPERTIES
                     PASS_REGULAR_EXPRESSION "Components/CoursePlay.h: includes Assets/Scripts/UI/CourseHud.h, but layer Game/Components may not use layer Game/UI"
                     FAIL_REGULAR_EXPRESSION "UI/CourseHud.h: includes")
add_test(NAME SourceChecks.ArchitectureShowsTheIncludeTable
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DMODE=check
                 -P ${PROJECT_SOURCE_DIR}/cmake/checks/LayerTableDoc.cmake)
add_test(NAME SourceChecks.SimulationMathIsPortable
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -P ${PROJECT_SOURCE_DIR}/cmake/checks/CheckPortableMath.cmake)
