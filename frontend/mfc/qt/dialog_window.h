// The Qt window of a CDialog: builds the controls of the template and turns
// what happens to them into the messages a dialog receives on Windows.
#pragma once

#include "dialog_layout.h"
#include "cstring.h"
#include "resources.h"

#include <QDialog>

#include <vector>

class CWnd;
class QButtonGroup;

namespace mfc {

class DialogWindow : public QDialog {
public:
    DialogWindow(CWnd& wnd, QWidget* parent, const DialogTemplate& dialogTemplate);

    // The first control with WS_TABSTOP, where the focus goes on opening.
    QWidget* firstTabStop() const;
    // The ID of the default push button, IDOK if there is none.
    int defaultButtonId() const;
    // A rectangle of dialog units in pixels of this dialog.
    QRect toPixels(short x, short y, short cx, short cy) const;

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createControl(const DialogItemTemplate& item);
    void sendCommand(int id, QWidget* control);
    void sendScroll(UINT code, int position, QWidget* control);
    void openSystemMenu();
    bool takeFileDrop(QEvent& event);

    CWnd& wnd_;
    DialogBaseUnits units_;
    std::vector<QWidget*> tabStops_;
    QButtonGroup* radioGroup_ = nullptr;  // of the run of radio buttons being built
    std::vector<CString> draggedFiles_;  // of the drag under way
};

} // namespace mfc
