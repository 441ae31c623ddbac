# Where an install puts the programs, with any prefix, the package's prefix
# /usr included:
#   <prefix>/lib/moxtools/   the programs and the link to the system's ffmpeg,
#                            side by side, because Reelwright starts the tools
#                            that lie beside itself;
#   <prefix>/bin/            a link to each program, so that they are on PATH;
#                            never an ffmpeg of ours.
# An install never replaces or deletes a file that it did not make: where a
# link would go and something else is there, that stays (install_steps.cmake).
include(GNUInstallDirs)

set(MOX_PROGRAM_DIR lib/moxtools)
set(MOX_INSTALL_STEPS ${CMAKE_CURRENT_LIST_DIR}/install_steps.cmake)

# Builds every program and nothing else (no tests, fuzzers, benchmark):
# cmake --build <dir> --target programs.
add_custom_target(programs)

# One line per program: built by the programs target, installed into the
# programs' folder, linked from bin/.
function(mox_install_program target)
  add_dependencies(programs ${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${MOX_PROGRAM_DIR})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_symlink(\"${CMAKE_INSTALL_BINDIR}/${name}\" \"\${CMAKE_INSTALL_PREFIX}/${MOX_PROGRAM_DIR}/${name}\")
  ")
endfunction()

# A link in the programs' folder to a tool of the system that the programs
# run from beside themselves (ffmpeg).
function(mox_install_tool_link name tool)
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_symlink(\"${MOX_PROGRAM_DIR}/${name}\" \"${tool}\")
    mox_note_foreign_on_path(\"${CMAKE_INSTALL_BINDIR}/${name}\" \"${MOX_PROGRAM_DIR}\")
  ")
endfunction()

# A desktop entry made from a template whose Exec names @PROGRAM@: the
# installed program, found by its full path under the prefix of the install.
function(mox_install_desktop_entry template entry_name program)
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_desktop_entry(\"${template}\" \"${CMAKE_INSTALL_DATADIR}/applications/${entry_name}\"
                              \"\${CMAKE_INSTALL_PREFIX}/${MOX_PROGRAM_DIR}/${program}\")
  ")
endfunction()
