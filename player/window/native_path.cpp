/*
 * Resolves a path by trying its plain encoding first, then searching the parent folder for an
 * entry that decodes to the same text. Parents are resolved the same way, by recursion. A search
 * that fails returns the plain encoding, so a result need not name an existing file.
 */
#include "native_path.h"

#include <QFile>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

bool exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

std::string nativePathOf(const QString& path)
{
    const std::string bytes = QFile::encodeName(path).toStdString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (exists(bytes) || slash < 0 || slash + 1 == path.size())
        return bytes;
    // Each call drops the last name, so the recursion ends at a path that exists or has no slash
    // left to split at.
    const std::string folder = slash == 0 ? std::string("/") : nativePathOf(path.left(slash));
    const QString name = path.mid(slash + 1);
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing)
        return bytes;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            ++matches;
        }
    }
    // Names differing only in undecodable bytes can decode to the same text, so two matches settle
    // nothing.
    if (matches != 1)
        return bytes;
    return (folder == "/" ? folder : folder + "/") + found;
}

std::string nativePathOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray escaped = url.path(QUrl::FullyEncoded).toLatin1();
    const std::string bytes = QByteArray::fromPercentEncoding(escaped).toStdString();
    return exists(bytes) ? bytes : nativePathOf(url.toLocalFile());
}

QString shownPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
