# The version block of a program of the Windows zip, which
# Explorer's Properties and Details show: mox_windows_version(TARGET
# "description" [file name, when not TARGET.exe]).
function(mox_windows_version target description)
  set(MOX_FILE_NAME ${target}.exe)
  if(ARGC GREATER 2)
    set(MOX_FILE_NAME ${ARGV2})
  endif()
  set(MOX_FILE_DESCRIPTION "${description}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
endfunction()
