# The install steps that depend on the prefix given at install time
# (cmake --install <dir> --prefix <prefix>, DESTDIR for a staged install).
# Run from the install scripts; every file they make joins the install
# manifest.

# The path under DESTDIR of a path below the prefix.
function(mox_staged_path out relative)
  set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
endfunction()

# Why the install may not write a file at path, or nothing when it may:
# nothing is there, or a file (an earlier install's, which it replaces).
# A link (it would write through it, outside the prefix or where the link
# dangles), a folder, or a file where a folder on the way should be, is not
# the install's own.
function(mox_why_not_writable out path)
  set(why "")
  if(IS_SYMLINK "${path}")
    file(READ_SYMLINK "${path}" target)
    set(why "a link to ${target} that this install did not make")
  elseif(IS_DIRECTORY "${path}")
    set(why "a folder where this install puts a file")
  else()
    cmake_path(GET path PARENT_PATH folder)
    while(NOT folder STREQUAL "" AND NOT IS_DIRECTORY "${folder}")
      if(EXISTS "${folder}" OR IS_SYMLINK "${folder}")
        set(why "${folder} is a file where this install needs a folder")
        break()
      endif()
      cmake_path(GET folder PARENT_PATH parent)
      if(parent STREQUAL folder)
        break()
      endif()
      set(folder "${parent}")
    endwhile()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

# The install's first step: every path it will write, checked before
# anything changes, and each one that something else holds named. The steps
# that follow leave those alone and install the rest.
function(mox_check_install_paths list_file)
  file(STRINGS "${list_file}" relatives)
  foreach(relative IN LISTS relatives)
    mox_staged_path(path "${relative}")
    # Links the install makes are checked by their own step.
    if(IS_SYMLINK "${path}" AND relative MATCHES "^(bin/|lib/moxtools/ffmpeg$)")
      continue()
    endif()
    mox_why_not_writable(why "${path}")
    if(NOT why STREQUAL "")
      message(NOTICE "Checked: ${path} is held by something this install did not make (${why}); "
                     "it will be left alone")
    endif()
  endforeach()
endfunction()

# A file copied to <prefix>/<relative> with the given permissions (644,
# 755), unless something the install did not make holds that path.
function(mox_install_file source relative permissions)
  mox_staged_path(path "${relative}")
  mox_why_not_writable(why "${path}")
  if(NOT why STREQUAL "")
    message(NOTICE "Left alone: ${path} (${why}; remove it to have the file)")
    return()
  endif()
  if(permissions STREQUAL "755")
    set(modes OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(modes OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  # file(INSTALL) puts DESTDIR in front itself.
  set(unstaged "${CMAKE_INSTALL_PREFIX}/${relative}")
  cmake_path(GET unstaged PARENT_PATH folder)
  cmake_path(GET unstaged FILENAME name)
  file(INSTALL "${source}" DESTINATION "${folder}" RENAME "${name}" PERMISSIONS ${modes})
  # file(INSTALL) notes the file in this function's copy of the manifest.
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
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
  mox_why_not_writable(why "${path}")
  if(NOT why STREQUAL "")
    message(NOTICE "Left alone: ${path} (${why}; remove it to have the desktop entry)")
    return()
  endif()
  message(STATUS "Installing: ${path}")
  file(WRITE "${path}" "${text}")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${path}" PARENT_SCOPE)
endfunction()
