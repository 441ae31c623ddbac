#include "conversion_support.h"

#include "qt_bridge.h"
#include "file_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The log of the job window, while one is open.
std::string OpenJobLog()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* log = qobject_cast<QPlainTextEdit*>(widget); log != nullptr && log->window()->isVisible())
            return Utf8(log->toPlainText());
    return {};
}

}  // namespace

User::User()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
}

void User::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes_.push_back({Utf8(box->windowTitle()), Utf8(box->text()), OpenJobLog()});
        box->button(QMessageBox::Ok)->click();
    } else if (modal != nullptr && modal->findChild<QPlainTextEdit*>() != nullptr) {
        if (auto* close = modal->findChild<QPushButton*>(); close != nullptr && close->isEnabled())
            close->click();
    }
}

fs::path ProgramFolder()
{
    return fs::path(NativePath(GetModuleFileName())).parent_path();
}

void MakeMovie(const fs::path& path, const std::string& size, int seconds, bool withAudio)
{
    const QString duration = QString::number(seconds);
    QStringList arguments = {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size.c_str(), duration)};
    if (withAudio)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(duration);
    arguments << "-pix_fmt" << "yuv420p" << QFile::decodeName(path.c_str());
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QFile::decodeName((ProgramFolder() / "ffmpeg").c_str()), arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Everything(const fs::path& root)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        found.insert(fs::relative(entry.path(), root).string());
    return found;
}

void Conversion::SetUp()
{
    ASSERT_TRUE(dialog.Create(IDD_REELWRIGHT_DIALOG));
    fs::create_directory(root.path() / "cwd");
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName((root.path() / "cwd").c_str())));
}

void Conversion::TearDown()
{
    QDir::setCurrent(QDir::rootPath());
    dialog.DestroyWindow();
}

std::vector<Box> Conversion::Convert(const std::string& moviePath, bool withSound)
{
    dialog.m_moviePathEdit.SetWindowText(PathFromNative(moviePath));
    dialog.m_withSoundCheck.SetCheck(withSound ? BST_CHECKED : BST_UNCHECKED);
    User user;
    qobject_cast<QAbstractButton*>(mfc::findControl(*dialog.widget(), IDOK))->click();
    return user.boxes();
}

std::string Conversion::AppName() const
{
    return Utf8(QString::fromStdU16String(AfxGetAppName()));
}
