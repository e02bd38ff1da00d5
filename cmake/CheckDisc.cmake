# cmake -DDISC=<folder> -P CheckDisc.cmake: fails unless DISC holds a finished disc. A build
# configured with MOXOLAR_DISC_FROM reads that disc and builds none of its own.
foreach(part GameData igb icons movies music sounds)
  if(NOT IS_DIRECTORY "${DISC}/${part}")
    message(FATAL_ERROR "MOXOLAR_DISC_FROM: ${DISC} is not a built disc (it has no ${part}/). "
      "Build that disc first (cmake --build --preset ci) or configure without MOXOLAR_DISC_FROM.")
  endif()
endforeach()
