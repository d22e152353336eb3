# Fails when a source file includes a header from a folder that its own folder does not
# build on. Every folder may read the game's record (app/game_context.h, which holds the
# board, and app/exit_status.h); beyond that:
#   board    nothing else
#   picture  nothing else
#   render   board and picture
#   app      everything
# The board folder includes no SDL header either, so that its tests need no display.
# Run as: cmake -DSOURCES=<src folder> -P check_layering.cmake
cmake_minimum_required(VERSION 3.20)
get_filename_component(SOURCES "${SOURCES}" ABSOLUTE)
set(shared "app/game_context.h" "app/exit_status.h")
set(allowed_board board)
set(allowed_picture picture)
set(allowed_render render board picture)
set(allowed_app app board picture render)

set(faults "")
foreach(folder board picture render app)
  file(GLOB files "${SOURCES}/${folder}/*.h" "${SOURCES}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown "${SOURCES}" "${file}")
    if(folder STREQUAL "board")
      file(STRINGS "${file}" sdl REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
      if(sdl)
        list(APPEND faults "${shown} includes SDL")
      endif()
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(header IN_LIST shared)
        continue()
      endif()
      string(REGEX MATCH "^[a-z_]+/" used "${header}")
      string(REGEX REPLACE "/$" "" used "${used}")
      if(used STREQUAL "" OR NOT used IN_LIST allowed_${folder})
        list(APPEND faults "${shown} includes \"${header}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across folders that do not build on each other:\n  ${text}")
endif()
message(STATUS "Every include stays within the folders its folder builds on.")
