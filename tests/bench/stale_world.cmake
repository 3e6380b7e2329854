# Runs the benchmark on a changed copy of the world in WORLD and expects it to refuse: a non-zero
# exit and a message that names --print-hashes. Then --write-frames, which the message names too,
# must write the frames of that world and stop. The copy links every file of the world except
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
message(STATUS "exit ${result}\n${out}${err}")
if(result EQUAL 0)
  file(REMOVE_RECURSE ${SCRATCH})
  message(FATAL_ERROR "orvan_bench accepted a world that is not the recorded one")
endif()
if(NOT err MATCHES "not the recorded" OR NOT err MATCHES "--print-hashes")
  file(REMOVE_RECURSE ${SCRATCH})
  message(FATAL_ERROR "orvan_bench failed without saying how to record new values")
endif()

# What the refusal asks for must work on that world: --write-frames writes the frames into the
# working folder and stops, without timing anything.
file(MAKE_DIRECTORY ${SCRATCH}/frames)
execute_process(COMMAND ${BENCH} --world ${SCRATCH} --write-frames
                WORKING_DIRECTORY ${SCRATCH}/frames
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exit ${result}\n${out}${err}")
if(EXISTS ${SCRATCH}/frames/city_start.png AND EXISTS ${SCRATCH}/frames/hall_end_to_end.png)
  set(written TRUE)
else()
  set(written FALSE)
endif()
file(REMOVE_RECURSE ${SCRATCH})
if(NOT result EQUAL 0 OR NOT written OR out MATCHES "clear_only")
  message(FATAL_ERROR "orvan_bench --write-frames did not write the frames and stop")
endif()
