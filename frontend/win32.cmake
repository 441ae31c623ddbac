# Reelwright.exe: the dialogs and the job on the layer's Win32 backend, with
# the program's resources compiled in by windres.
enable_language(RC)

# The resource script is written from the one definition of the templates,
# texts, icon and version (res/reelwright_resources.cpp) by a small program
# of the build machine's own, so that both backends show the same dialogs.
set(MOX_HOST_CXX c++ CACHE STRING "The build machine's C++ compiler, for the resource script's writer")
set(write_rc ${CMAKE_CURRENT_BINARY_DIR}/write_rc)
add_custom_command(OUTPUT ${write_rc}
  COMMAND ${MOX_HOST_CXX} -std=c++20 -O1
    -I${CMAKE_CURRENT_SOURCE_DIR} -I${CMAKE_CURRENT_SOURCE_DIR}/mfc -I${CMAKE_CURRENT_SOURCE_DIR}/mfc/qt
    ${CMAKE_CURRENT_SOURCE_DIR}/res/tools/write_rc.cpp ${CMAKE_CURRENT_SOURCE_DIR}/res/reelwright_resources.cpp
    -o ${write_rc}
  DEPENDS res/tools/write_rc.cpp res/reelwright_resources.cpp resource.h mfc/resources.h mfc/qt/wintypes.h
  COMMENT "Building the resource script's writer for the build machine")

set(reelwright_rc ${CMAKE_CURRENT_BINARY_DIR}/Reelwright.rc)
set(manifest ${CMAKE_CURRENT_SOURCE_DIR}/res/Reelwright.exe.manifest)
add_custom_command(OUTPUT ${reelwright_rc}
  COMMAND ${write_rc} ${CMAKE_CURRENT_SOURCE_DIR}/res ${manifest} > ${reelwright_rc}
  DEPENDS ${write_rc}
  COMMENT "Writing Reelwright's resource script")
set_source_files_properties(${reelwright_rc} PROPERTIES OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/res/Reelwright.ico;${manifest}")

# The application object and the entry point are the program's own.
add_executable(Reelwright WIN32
  ReelwrightApp.cpp
  ReelwrightMain.cpp
  ${reelwright_rc}
)
target_link_libraries(Reelwright PRIVATE reelwright_ui reelwright_console)
# A Unicode program: wWinMain.
target_link_options(Reelwright PRIVATE -municode)
add_dependencies(Reelwright Framepack)

# For the tests under Wine (tests/windows/reelwright_test.sh), beside the
# programs under names of their own, not in the zip: the tests' ffmpeg.exe,
# which the tests put beside Reelwright.exe, and the probe that reads the
# controls inside Wine's windows.
add_executable(ffmpeg_stand_in tests/windows/ffmpeg_stand_in.cpp)
target_link_options(ffmpeg_stand_in PRIVATE -municode)
add_executable(dialog_probe tests/windows/dialog_probe.cpp)
target_link_options(dialog_probe PRIVATE -municode)
target_link_libraries(dialog_probe PRIVATE mox_format gdi32 version)

# ToolProcess against the real CreateProcessW, the C run time's splitting
# and job objects, run under Wine by tests/windows/reelwright_test.sh.
add_executable(tool_process_test tests/windows/tool_process_test.cpp)
target_link_options(tool_process_test PRIVATE -municode)
target_link_libraries(tool_process_test PRIVATE reelwright_platform)
