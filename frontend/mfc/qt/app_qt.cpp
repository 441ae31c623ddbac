// The application on the Qt backend: QApplication's event loop, the icons
// read from the program's resources.
#include "app.h"

#include "common_controls.h"
#include "cstring_qt.h"
#include "display_probe.h"
#include "icon.h"
#include "resources.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <memory>

// Icons loaded so far, by resource ID. The map owns them and nothing here takes one out, so a
// handle from LoadIcon stays good as long as this object lives.
struct CWinApp::Native {
    std::map<UINT, std::unique_ptr<mfc::Icon>> icons;
};

void CWinApp::NativeDeleter::operator()(Native* native) const { delete native; }

// Folder and last suffix are dropped: "/opt/tools/view.1.bin" gives "view.1". Before there is a
// QCoreApplication the path is empty, and so is the name.
CString mfc::programFileName()
{
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    return mfc::fromQString(QFileInfo(path).completeBaseName());
}

int CWinApp::Run()
{
    // The loop's own status is dropped; the program's exit code is what ExitInstance returns.
    QApplication::exec();
    return ExitInstance();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    if (native_ == nullptr)
        native_.reset(new Native);
    if (auto found = native_->icons.find(nIDResource); found != native_->icons.end())
        return found->second.get();
    // The first entry with the ID decides: if its file cannot be opened or decoded, the answer is
    // null and no later entry is tried. A failure is not remembered, so the next call reads the
    // file again.
    for (const mfc::IconResource& resource : mfc::programResources().icons) {
        if (resource.id != nIDResource)
            continue;
        QFile file(QString::fromLatin1(resource.path));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        std::unique_ptr<mfc::Icon> icon = mfc::loadIconFile(file.readAll());
        if (icon == nullptr)
            return nullptr;
        // The caller gets the address of the icon itself, which does not move when the map grows.
        return native_->icons.emplace(nIDResource, std::move(icon)).first->second.get();
    }
    return nullptr;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    // Nothing is registered, as Qt's widgets need no window classes; only the pointer and the
    // structure's size are checked.
    return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

int AfxWinMain(int argc, char** argv)
{
    // Qt would abort without a display; say what is missing instead.
    if (const std::string missing = mfc::missingDisplay(); !missing.empty()) {
        std::fprintf(stderr, "There is no display to show the window on (%s).\n", missing.c_str());
        return 1;
    }
    // The program ignores its command line, Qt's own options included.
    int programNameOnly = argc > 0 ? 1 : 0;
    // QApplication keeps a reference to the argument count, so programNameOnly has to outlive it.
    // Both are locals here, and the one declared first goes last.
    QApplication application(programNameOnly, argv);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    QApplication::setApplicationName(QString::fromStdU16String(AfxGetAppName()));
    if (const mfc::VersionInfo* version = mfc::programResources().version) {
        QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4")
                                                .arg(version->fileVersion[0])
                                                .arg(version->fileVersion[1])
                                                .arg(version->fileVersion[2])
                                                .arg(version->fileVersion[3]));
    }
    // CWinApp::Run calls ExitInstance at its end, so it is called here only when InitInstance
    // turns the start down.
    const int status = app->InitInstance() ? app->Run() : app->ExitInstance();
    return status;
}
