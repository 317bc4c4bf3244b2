# Build-time data made by the tools.
#
# graphs/graph0.bytes: the pathfinding graph of the game scene, baked by dl_bake_graph into the read-only
# data folder. Built by default; baked again whenever the baker (or anything it links: the content,
# game and engine libraries) changes.
set(DL_GRAPH0 ${DL_DATA_DIR}/graphs/graph0.bytes)
add_custom_command(OUTPUT ${DL_GRAPH0}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DL_DATA_DIR}/graphs
  COMMAND $<TARGET_FILE:dl_bake_graph> ${DL_GRAPH0}
  DEPENDS dl_bake_graph
  COMMENT "Baking graphs/graph0.bytes from the game scene"
  VERBATIM)
add_custom_target(dl_graphs ALL DEPENDS ${DL_GRAPH0})

# dl_enemy_lineup draws the enemy templates in a window: it needs the window library.
if(TARGET dl_window)
  target_link_libraries(dl_enemy_lineup PRIVATE dl_window)
  target_compile_definitions(dl_enemy_lineup PRIVATE DL_HAVE_WINDOW)
endif()
