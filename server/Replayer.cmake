# The replayer: one process per submitted endless run, on the simulation alone
# (no screens, no platform code, no desktop backends). The simulation-only tree
# builds it too, so that it can be cross-built and run on recorded logs
# (scripts/cross-arm64.sh).
add_executable(glomer-replay ${CMAKE_CURRENT_LIST_DIR}/ReplayMain.cpp)
target_compile_options(glomer-replay PRIVATE ${GLOMER_WARNINGS})
target_link_libraries(glomer-replay PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,glomer_sim>"
  glomer_run_log_codec)
set_target_properties(glomer-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
