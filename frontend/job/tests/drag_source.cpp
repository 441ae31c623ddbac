// drag_source FILE: a window of its own, from which a press of the mouse
// drags the file, as a file manager does; it ends when the drag has ended,
// with status 0 when the file was taken.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

class Source : public QLabel {
public:
    explicit Source(QString path) : QLabel(QStringLiteral("drag me")), path_(std::move(path)) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path_)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        QApplication::exit(action == Qt::CopyAction ? 0 : 1);
    }

private:
    QString path_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    Source source(QString::fromLocal8Bit(argv[1]));
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(0, 0, 200, 100);
    source.show();
    return QApplication::exec();
}
