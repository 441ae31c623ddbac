// job_bench: one conversion job through the real dialog, timed.
//
//   job_bench MOVIE [--without-sound]
//
// Creates Reelwright's dialog (on Qt's offscreen platform unless another is
// asked for), types the movie's path, presses Convert and answers the
// message the job ends with. Prints one line: wall seconds, user seconds,
// system seconds, each from the press of Convert to the message (the tools'
// time included), and then that message. The exit status is 0 when the
// message was the completion message.
#include "ReelwrightDlg.h"

#include "qt_bridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// The application object, as the program has one.
CWinApp theApp;

namespace {

struct Cost {
    double wallSeconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
};

double SecondsOf(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// This process and every tool it has waited for.
Cost ProcessorTimeSoFar()
{
    rusage self{};
    rusage children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    return {0, SecondsOf(self.ru_utime) + SecondsOf(children.ru_utime),
            SecondsOf(self.ru_stime) + SecondsOf(children.ru_stime)};
}

// Notes the moment the job's message shows and answers it.
class MessageWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show && !seen) {
            seen = true;
            end = std::chrono::steady_clock::now();
            processorEnd = ProcessorTimeSoFar();
            text = box->text().toStdString();
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        }
        return false;
    }

    bool seen = false;
    std::chrono::steady_clock::time_point end;
    Cost processorEnd;
    std::string text;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (argc == 3 && std::strcmp(argv[2], "--without-sound") != 0) || argc > 3) {
        std::fprintf(stderr, "usage: job_bench MOVIE [--without-sound]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    CReelwrightDlg dialog;
    if (!dialog.Create(IDD_REELWRIGHT_DIALOG))
        return 2;
    dialog.m_moviePathEdit.SetWindowText(mfc::fromQString(QFile::decodeName(argv[1])));
    dialog.m_withSoundCheck.SetCheck(argc == 3 ? BST_UNCHECKED : BST_CHECKED);
    MessageWatch watch;
    application.installEventFilter(&watch);
    auto* convert = qobject_cast<QAbstractButton*>(mfc::findControl(*dialog.GetSafeHwnd(), IDOK));

    const Cost processorStart = ProcessorTimeSoFar();
    const auto start = std::chrono::steady_clock::now();
    convert->click();  // returns once the job's message is answered

    dialog.DestroyWindow();
    if (!watch.seen) {
        std::fprintf(stderr, "job_bench: the job ended without a message\n");
        return 1;
    }
    const double wall = std::chrono::duration<double>(watch.end - start).count();
    std::printf("%.6f %.6f %.6f %s\n", wall, watch.processorEnd.userSeconds - processorStart.userSeconds,
                watch.processorEnd.systemSeconds - processorStart.systemSeconds, watch.text.c_str());
    return watch.text == "コンバートが終了しました(Converte finished)" ? 0 : 1;
}
