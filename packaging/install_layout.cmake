# Where an install puts the programs, with any prefix, the package's prefix
# /usr included:
#   <prefix>/lib/moxtools/   the programs and the link to the system's ffmpeg,
#                            side by side, because Reelwright starts the tools
#                            that lie beside itself;
#   <prefix>/bin/            a link to each program, so that they are on PATH;
#                            never an ffmpeg of ours.
# An install never replaces or deletes a file that it did not make: where a
# link would go and something else is there, that stays (install_steps.cmake).
# Nor does it write through a link or stop at a folder where a file goes:
# before it changes anything it checks every path it will write, names each
# one that something else holds, leaves that one alone and installs the rest.
include(GNUInstallDirs)

set(MOX_PROGRAM_DIR lib/moxtools)
set(MOX_INSTALL_STEPS ${CMAKE_CURRENT_LIST_DIR}/install_steps.cmake)

# Every path below the prefix that the install writes, written into the build
# folder once everything is configured; the install's first step reads it.
set_property(GLOBAL PROPERTY MOX_INSTALL_PATHS "")
function(mox_note_install_path relative)
  set_property(GLOBAL APPEND PROPERTY MOX_INSTALL_PATHS "${relative}")
endfunction()
function(mox_write_install_paths)
  get_property(paths GLOBAL PROPERTY MOX_INSTALL_PATHS)
  list(JOIN paths "\n" text)
  file(WRITE "${CMAKE_BINARY_DIR}/install_paths.txt" "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL mox_write_install_paths)
install(CODE "
  include(\"${MOX_INSTALL_STEPS}\")
  mox_check_install_paths(\"${CMAKE_BINARY_DIR}/install_paths.txt\")
")

# A file of the build or the sources installed as <folder>/<name> below the
# prefix, unless something the install did not make holds that path.
function(mox_install_checked_file source folder name permissions)
  mox_note_install_path("${folder}/${name}")
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_file(\"${source}\" \"${folder}/${name}\" ${permissions})
  ")
endfunction()

# Data files (manual pages, metadata): mox_install_data_file(source folder [name]).
function(mox_install_data_file source folder)
  get_filename_component(name "${source}" NAME)
  if(ARGC GREATER 2)
    set(name "${ARGV2}")
  endif()
  mox_install_checked_file("${source}" "${folder}" "${name}" 644)
endfunction()

# Builds every program and nothing else (no tests, fuzzers, benchmark):
# cmake --build <dir> --target programs.
add_custom_target(programs)

# One line per program: built by the programs target, installed into the
# programs' folder, linked from bin/.
function(mox_install_program target)
  add_dependencies(programs ${target})
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  mox_install_checked_file("$<TARGET_FILE:${target}>" "${MOX_PROGRAM_DIR}" "${name}" 755)
  mox_note_install_path("${CMAKE_INSTALL_BINDIR}/${name}")
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_symlink(\"${CMAKE_INSTALL_BINDIR}/${name}\" \"\${CMAKE_INSTALL_PREFIX}/${MOX_PROGRAM_DIR}/${name}\")
  ")
endfunction()

# A link in the programs' folder to a tool of the system that the programs
# run from beside themselves (ffmpeg).
function(mox_install_tool_link name tool)
  mox_note_install_path("${MOX_PROGRAM_DIR}/${name}")
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_symlink(\"${MOX_PROGRAM_DIR}/${name}\" \"${tool}\")
    mox_note_foreign_on_path(\"${CMAKE_INSTALL_BINDIR}/${name}\" \"${MOX_PROGRAM_DIR}\")
  ")
endfunction()

# A desktop entry made from a template whose Exec names @PROGRAM@: the
# installed program, found by its full path under the prefix of the install.
function(mox_install_desktop_entry template entry_name program)
  mox_note_install_path("${CMAKE_INSTALL_DATADIR}/applications/${entry_name}")
  install(CODE "
    include(\"${MOX_INSTALL_STEPS}\")
    mox_install_desktop_entry(\"${template}\" \"${CMAKE_INSTALL_DATADIR}/applications/${entry_name}\"
                              \"\${CMAKE_INSTALL_PREFIX}/${MOX_PROGRAM_DIR}/${program}\")
  ")
endfunction()
