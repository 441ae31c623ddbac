// The trackbar of the Qt backend, as a dialog of the layer makes it from a
// template: the program sets and reads its range and position through
// CSliderCtrl, and the parent hears of every move by the keyboard or the
// mouse through WM_HSCROLL, in the order a trackbar of Windows sends it.
#include "controls.h"
#include "dialog_window.h"
#include "qt_bridge.h"
#include "resources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSliderId = 300;
constexpr int kButtonId = 301;

constexpr mfc::DialogItemTemplate kItems[] = {
    {mfc::ControlClass::Trackbar, kSliderId, u"", 0, 10, 10, 200, 15,
     WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS | WS_TABSTOP},
    {mfc::ControlClass::Button, kButtonId, u"OK", 0, 10, 40, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};

constexpr mfc::DialogTemplate kDialog = {1, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 220, 60, u"slider",
                                         u"MS UI Gothic", 9, 0, false, 1, kItems};
constexpr mfc::DialogTemplate kDialogs[] = {kDialog};

}  // namespace

// The layer looks its program's resources up here; this program's are the
// one dialog.
const mfc::ResourceModule& mfc::programResources()
{
    static const mfc::ResourceModule module = {0x0409, kDialogs, {}, {}, nullptr};
    return module;
}

namespace {

// What the parent heard: the code, the position that came with it and the
// position the control gave when asked right then.
struct Heard {
    UINT code;
    UINT position;
    int askedPosition;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard)
{
    return out << "{" << heard.code << ", " << heard.position << ", " << heard.askedPosition << "}";
}

class Parent : public CWnd {
public:
    CSliderCtrl slider;
    std::vector<Heard> heard;
    std::vector<int> fromOtherWindows;

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
    {
        if (pScrollBar == nullptr || pScrollBar->GetSafeHwnd() != slider.GetSafeHwnd()) {
            fromOtherWindows.push_back(static_cast<int>(nSBCode));
            return;
        }
        heard.push_back({nSBCode, nPos, slider.GetPos()});
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

class Slider : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<mfc::DialogWindow>(parent, nullptr, kDialog);
        parent.Attach(window.get());
        control = qobject_cast<QSlider*>(mfc::findControl(*window, kSliderId));
        ASSERT_NE(control, nullptr);
        parent.slider.Attach(control);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        parent.slider.Detach();
        parent.Detach();
    }

    // The middle of the handle, in the control's pixels.
    QPoint Handle() const
    {
        QStyleOptionSlider option;
        option.initFrom(control);
        option.orientation = Qt::Horizontal;
        option.minimum = control->minimum();
        option.maximum = control->maximum();
        option.sliderPosition = control->sliderPosition();
        option.sliderValue = control->value();
        option.upsideDown = false;
        option.tickPosition = control->tickPosition();
        return control->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, control).center();
    }

    void Drag(QPoint from, const std::vector<QPoint>& through)
    {
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        for (const QPoint& point : through) {
            QMouseEvent move(QEvent::MouseMove, point, control->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(control, &move);
        }
        QTest::mouseRelease(control, Qt::LeftButton, {}, through.empty() ? from : through.back());
    }

    Parent parent;
    std::unique_ptr<mfc::DialogWindow> window;
    QSlider* control = nullptr;
};

}  // namespace

// Ranges beyond the 16 bits of a word (an hour and more in tenths of a
// second); a position outside the range is taken to its nearer end.
TEST_F(Slider, TheRangeAndThePositionAreThoseSet)
{
    struct Case {
        int minimum, maximum, set, expected;
    };
    const Case cases[] = {
        {0, 100, 50, 50},   {0, 29, 29, 29},          {0, 29, 40, 29},   {0, 29, -3, 0},
        {5, 10, 0, 5},      {0, 72000, 71999, 71999}, {-20, 20, -7, -7}, {0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minimum << ".." << c.maximum << " set " << c.set);
        parent.slider.SetRange(c.minimum, c.maximum, TRUE);
        parent.slider.SetPos(c.set);
        int minimum = -1, maximum = -1;
        parent.slider.GetRange(minimum, maximum);
        EXPECT_EQ(minimum, c.minimum);
        EXPECT_EQ(maximum, c.maximum);
        EXPECT_EQ(parent.slider.GetPos(), c.expected);
    }
    // Setting it from the program tells the parent nothing.
    EXPECT_TRUE(parent.heard.empty());
}

// Until the program sets a page, a page is a fifth of the range.
TEST_F(Slider, APageIsAFifthOfTheRangeUntilOneIsSet)
{
    parent.slider.SetRange(0, 500);
    EXPECT_EQ(parent.slider.GetPageSize(), 100);
    EXPECT_EQ(parent.slider.SetPageSize(30), 100);
    parent.slider.SetRange(0, 1000);
    EXPECT_EQ(parent.slider.GetPageSize(), 30);
    EXPECT_EQ(parent.slider.SetLineSize(2), 1);
    EXPECT_EQ(parent.slider.GetLineSize(), 2);
}

// Each key moves the handle and tells the parent the move and then its end,
// the control already at the new place when the parent asks.
TEST_F(Slider, EachKeyTellsItsMoveAndTheEnd)
{
    struct Case {
        Qt::Key key;
        UINT code;
        int position;
    };
    const Case cases[] = {
        {Qt::Key_Right, TB_LINEDOWN, 51}, {Qt::Key_Left, TB_LINEUP, 49},   {Qt::Key_PageUp, TB_PAGEDOWN, 60},
        {Qt::Key_PageDown, TB_PAGEUP, 40}, {Qt::Key_End, TB_BOTTOM, 100}, {Qt::Key_Home, TB_TOP, 0},
    };
    parent.slider.SetRange(0, 100);
    parent.slider.SetPageSize(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        parent.slider.SetPos(50);
        parent.heard.clear();
        control->setFocus();
        QTest::keyClick(control, c.key);
        const std::vector<Heard> expected = {{c.code, 0, c.position}, {TB_ENDTRACK, 0, c.position}};
        EXPECT_EQ(parent.heard, expected);
        EXPECT_EQ(parent.slider.GetPos(), c.position);
    }
    EXPECT_TRUE(parent.fromOtherWindows.empty());
}

// A drag tells where the handle is on the way, where it was let go, and the
// end; past the right end of the groove it is at the range's end.
TEST_F(Slider, ADragTellsTheWayThePlaceLetGoAndTheEnd)
{
    parent.slider.SetRange(0, 90);
    parent.slider.SetPos(0);
    const QPoint start = Handle();
    Drag(start, {start + QPoint(20, 0), start + QPoint(60, 0), QPoint(control->width() + 40, start.y())});
    ASSERT_GE(parent.heard.size(), 3u);
    const std::size_t n = parent.heard.size();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        EXPECT_EQ(parent.heard[i].code, TB_THUMBTRACK) << i;
        EXPECT_EQ(int(parent.heard[i].position), parent.heard[i].askedPosition) << i;
        if (i > 0) {
            EXPECT_GT(parent.heard[i].position, parent.heard[i - 1].position) << i;
        }
    }
    EXPECT_EQ(parent.heard[n - 3].position, 90u);
    EXPECT_EQ(parent.heard[n - 2], (Heard{TB_THUMBPOSITION, 90, 90}));
    EXPECT_EQ(parent.heard[n - 1], (Heard{TB_ENDTRACK, 0, 90}));
}

// The layer's own idea of the window: a control that is not the parent's
// gives no control to OnHScroll.
TEST_F(Slider, OnHScrollGetsTheParentsOwnControlOnly)
{
    QSlider stranger;
    parent.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&stranger));
    parent.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(parent.fromOtherWindows, std::vector<int>{int(TB_ENDTRACK)});
    EXPECT_EQ(parent.heard, (std::vector<Heard>{{TB_ENDTRACK, 0, parent.slider.GetPos()}}));
    EXPECT_EQ(parent.GetDlgItemOfHandle(control)->GetDlgCtrlID(), kSliderId);
}
