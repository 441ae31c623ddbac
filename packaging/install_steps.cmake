# The install steps that depend on the prefix given at install time
# (cmake --install <dir> --prefix <prefix>, DESTDIR for a staged install).
# Run from the install scripts; every file they make joins the install
# manifest.

# The path under DESTDIR of a path below the prefix.
function(mox_staged_path out relative)
  set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
endfunction()

# A symbolic link <prefix>/<link> to target, an absolute path; written
# relative to the link's folder when the target lies under the prefix too, so
# that a staged tree stays right once unpacked. A link that already says the
# same is kept; anything else already there is not ours and stays as it is.
function(mox_install_symlink link target)
  mox_staged_path(path "${link}")
  set(value "${target}")
  cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${target}" NORMALIZE under_prefix)
  if(under_prefix)
    cmake_path(GET link PARENT_PATH link_folder)
    file(RELATIVE_PATH value "${CMAKE_INSTALL_PREFIX}/${link_folder}" "${target}")
  endif()
  if(IS_SYMLINK "${path}")
    file(READ_SYMLINK "${path}" current)
    if(NOT current STREQUAL value)
      message(NOTICE "Left alone: ${path} (a link to ${current} that this install did not make; "
                     "remove it to have the link to ${value})")
      return()
    endif()
    message(STATUS "Up-to-date: ${path} -> ${value}")
  elseif(EXISTS "${path}")
    message(NOTICE "Left alone: ${path} (a file that this install did not make; "
                   "remove it to have the link to ${value})")
    return()
  else()
    message(STATUS "Installing: ${path} -> ${value}")
    cmake_path(GET path PARENT_PATH folder)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${value}" "${path}" SYMBOLIC)
  endif()
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${path}" PARENT_SCOPE)
endfunction()

# A tool of the system named as the programs' link to it, on PATH under the
# prefix: earlier installs put such a link there. It is not touched; say why.
function(mox_note_foreign_on_path link program_folder)
  mox_staged_path(path "${link}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(NOTICE "Left alone: ${path} (not installed by this install, which keeps its "
                   "ffmpeg link in ${program_folder}, off PATH)")
  endif()
endfunction()

# The Exec value that runs one program by its full path: in double quotes
# with ", `, $ and \ escaped and % doubled, as the desktop entry rules for
# Exec have it; then with the escapes of every string value of the file
# (\\, \n, \t, \r), which a reader undoes first.
function(mox_desktop_exec out program)
  set(value "${program}")
  foreach(reserved "\\" "\"" "`" "$")
    string(REPLACE "${reserved}" "\\${reserved}" value "${value}")
  endforeach()
  string(REPLACE "%" "%%" value "\"${value}\"")
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(mox_install_desktop_entry template entry program)
  file(READ "${template}" text)
  mox_desktop_exec(exec "${program}")
  string(REPLACE "@PROGRAM@" "${exec}" text "${text}")
  mox_staged_path(path "${entry}")
  message(STATUS "Installing: ${path}")
  file(WRITE "${path}" "${text}")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${path}" PARENT_SCOPE)
endfunction()
