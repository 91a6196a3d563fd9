# Configures a build without the window (-DMARIVEX_BUILD_WINDOW=OFF) and checks what it would
# compile: the programs and the tests that need no window, none of it with SDL on its include
# path and nothing of platform/sdl among it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -DMARIVEX_BUILD_WINDOW=OFF
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the headless configuration fails:\n${errors}")
endif()
file(READ ${BINARY_DIR}/compile_commands.json commands)
foreach(source app/marivex_main.cpp app/marivex_sim_main.cpp app/no_window_host.cpp
               tests/app/sim_test.cpp tests/run/world_test.cpp)
  string(FIND "${commands}" "${SOURCE_DIR}/${source}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the headless build does not compile ${source}")
  endif()
endforeach()
foreach(forbidden "SDL2" "platform/sdl/" "app/window/" "tests/window/")
  string(FIND "${commands}" "${forbidden}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "the headless build reaches ${forbidden}")
  endif()
endforeach()
message(STATUS "headless build: configured without the window")
