// Where the front end keeps its settings between runs: one small text file
// in the user's configuration folder, $XDG_CONFIG_HOME/moxtools/reelwright.conf
// (~/.config when that is not set) on Linux, the roaming application data
// folder's moxtools\reelwright.conf on Windows. Nothing else is kept.
#pragma once

#include "cstring.h"

#include <optional>
#include <string>

// The file's path; empty when the system names no configuration folder.
CString SettingsFilePath();

// The file's text; empty when there is none or it cannot be read, which
// means the defaults.
std::string ReadSettingsFile();

// Another settings file's text (Reelwright --convert --settings FILE); none
// when it is not a readable regular file of a settings file's size.
std::optional<std::string> ReadSettingsFileAt(const CString& path);

// Replaces the file whole (written beside it, then put in its place), making
// the folders it needs. False when it could not be written; the file is
// then as it was.
bool WriteSettingsFile(const std::string& text);
