# Runs the stack example and checks its two body listings: every body at rest,
# each on the top edge of the one below, and the reloaded scene the same.
execute_process(COMMAND ${QVLAB} ${SCRIPT} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "qvlab exited with ${code}: ${err}")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 8)
  message(FATAL_ERROR "expected two listings of four bodies, got:\n${out}")
endif()
list(SUBLIST lines 0 4 saved)
list(SUBLIST lines 4 4 reloaded)
if(NOT saved STREQUAL reloaded)
  message(FATAL_ERROR "the reloaded scene differs:\n${out}")
endif()
# The bench's top is y = 119, the block 60 high, the board 8.
set(expected
  "{\"id\":0,\"name\":\"bench\",\"display_name\":\"bench\",\"x\":0,\"y\":0,\"angle\":0,\"settled\":true}"
  "{\"id\":1,\"name\":\"block\",\"display_name\":\"block\",\"x\":560,\"y\":119,\"angle\":0,\"settled\":true}"
  "{\"id\":2,\"name\":\"board\",\"display_name\":\"board\",\"x\":530,\"y\":178,\"angle\":0,\"settled\":true}"
  "{\"id\":3,\"name\":\"corkboard\",\"display_name\":\"corkboard\",\"x\":550,\"y\":185,\"angle\":0,\"settled\":true}")
if(NOT saved STREQUAL expected)
  message(FATAL_ERROR "the bodies are not at rest stacked on the bench:\n${out}")
endif()
