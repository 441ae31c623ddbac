// The message map as the dialogs and the application use it: a command
// reaches the entry of its ID whatever the ID's value, searching from the
// most derived class to its bases.
#include "message_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// IDs across the whole word: the high half is where the framework's own
// commands live (ID_HELP is 0xE146), IDC_STATIC is the word 0xFFFF.
constexpr UINT lowId = 1;
constexpr UINT highestPositive = 0x7FFF;
constexpr UINT lowestHigh = 0x8000;
constexpr UINT allBits = 0xFFFF;

class BaseTarget : public CCmdTarget {
public:
    std::vector<const char*> calls;

    afx_msg void OnBaseHelp() { calls.push_back("base help"); }
    afx_msg void OnBaseLow() { calls.push_back("base low"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
    ON_COMMAND(ID_HELP, &BaseTarget::OnBaseHelp)
    ON_COMMAND(lowId, &BaseTarget::OnBaseLow)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
public:
    afx_msg void OnLow() { calls.push_back("low"); }
    afx_msg void OnHighestPositive() { calls.push_back("0x7FFF"); }
    afx_msg void OnLowestHigh() { calls.push_back("0x8000"); }
    afx_msg void OnAllBits() { calls.push_back("0xFFFF"); }
    afx_msg void OnClicked() { calls.push_back("clicked 0x8000"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
    ON_COMMAND(lowId, &DerivedTarget::OnLow)
    ON_COMMAND(highestPositive, &DerivedTarget::OnHighestPositive)
    ON_COMMAND(lowestHigh, &DerivedTarget::OnLowestHigh)
    ON_COMMAND(IDC_STATIC, &DerivedTarget::OnAllBits)
    ON_BN_CLICKED(0x8001, &DerivedTarget::OnClicked)
END_MESSAGE_MAP()

bool sendCommand(CCmdTarget& target, WORD id, WORD code)
{
    LRESULT result = -1;
    return target.OnWndMsg(WM_COMMAND, MAKEWPARAM(id, code), 0, result);
}

TEST(MessageMap, ACommandReachesTheEntryOfItsIdAcrossTheWholeWord)
{
    struct Case {
        WORD id;
        WORD code;
        const char* handler; // null: no entry handles it
    };
    const Case cases[] = {
        {1, 0, "low"},                  // the derived class's entry hides its base's
        {0x7FFF, 0, "0x7FFF"},
        {0x8000, 0, "0x8000"},
        {0xE146, 0, "base help"},       // ID_HELP, found in the base class
        {0xFFFF, 0, "0xFFFF"},          // IDC_STATIC
        {0x8001, BN_CLICKED, "clicked 0x8000"},
        {0x8001, 1, nullptr},           // another notification of that control
        {0x8002, 0, nullptr},
        {0, 0, nullptr},
        {0xE147, 0, nullptr},
    };
    for (const Case& c : cases) {
        DerivedTarget target;
        const bool handled = sendCommand(target, c.id, c.code);
        EXPECT_EQ(handled, c.handler != nullptr) << std::hex << c.id;
        if (c.handler != nullptr && handled) {
            ASSERT_EQ(target.calls.size(), 1U) << std::hex << c.id;
            EXPECT_STREQ(target.calls.front(), c.handler) << std::hex << c.id;
        }
    }
}

} // namespace
