// The bytes of the file name a path in Qt's text stands for. Qt shows name
// bytes that are not UTF-8 as U+FFFD, and such a text, turned back into
// bytes, names no file: the Open dialog and a drop hand over just that.
#pragma once

#include <QString>
#include <QUrl>

#include <string>

// The path's bytes; where they name nothing, the folder's entry that Qt
// shows as this name (the one entry, else the bytes as they were).
std::string nativePathOf(const QString& path);

// A local file URL's path with its percent escapes taken as bytes, which
// is how a file manager sends names that are not UTF-8.
std::string nativePathOf(const QUrl& url);

// The name to show for a path's bytes.
QString shownPath(const std::string& path);
