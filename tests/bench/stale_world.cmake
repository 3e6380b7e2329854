# Runs the benchmark on a changed copy of the world in WORLD and expects it to refuse: a non-zero
# exit and a message that names --print-hashes. The copy links every file of the world except
# city.qvd, which gets a line appended (the model reads the same, its bytes differ).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB files RELATIVE ${WORLD} ${WORLD}/*)
foreach(f ${files})
  if(NOT f STREQUAL "city.qvd")
    file(CREATE_LINK ${WORLD}/${f} ${SCRATCH}/${f} SYMBOLIC)
  endif()
endforeach()
file(READ ${WORLD}/city.qvd city)
file(WRITE ${SCRATCH}/city.qvd "${city}\n")

execute_process(COMMAND ${BENCH} --world ${SCRATCH} --benchmark_filter=^clear_only$
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "exit ${result}\n${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "orvan_bench accepted a world that is not the recorded one")
endif()
if(NOT err MATCHES "not the recorded" OR NOT err MATCHES "--print-hashes")
  message(FATAL_ERROR "orvan_bench failed without saying how to record new values")
endif()
