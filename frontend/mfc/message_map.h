// Command targets and their message maps: each class that handles messages
// lists them in a table that names its base class's table, and a message goes
// to the first entry that matches, searching from the most derived class.
#pragma once

#include "wintypes.h"

#define afx_msg

class CCmdTarget;

namespace mfc {

using MessageHandler = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

// For WM_COMMAND an entry matches the notification code and the control or
// command ID; for every other message the message alone decides. The ID is
// the low word of wParam as it arrives, so it is kept as that word: command
// IDs such as ID_HELP lie above 0x7FFF.
struct MessageMapEntry {
    UINT message;
    UINT code;
    WORD id;
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries; // ends with an entry whose handler is null
};

const MessageMapEntry* findMessageEntry(const MessageMap* map, UINT message, WPARAM wParam);

} // namespace mfc

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    virtual const mfc::MessageMap* GetMessageMap() const;

    // Runs the handler of the message map for the message, if there is one.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    static const mfc::MessageMap* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                                 \
protected:                                                    \
    static const ::mfc::MessageMap* GetThisMessageMap();      \
    const ::mfc::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const ::mfc::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::mfc::MessageMap* theClass::GetThisMessageMap()                              \
    {                                                                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        using TheBaseClass = baseClass;                                                 \
        static const ::mfc::MessageMapEntry messageEntries[] = {

#define END_MESSAGE_MAP()                                                                \
            {0, 0, 0, nullptr}};                                                         \
        static const ::mfc::MessageMap messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
        return &messageMap;                                                              \
    }

#define MFC_TARGET(t) static_cast<ThisClass&>(t)

#define ON_COMMAND(id, memberFxn)                                                                 \
    {WM_COMMAND, 0, static_cast<WORD>(id), [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {         \
         (MFC_TARGET(t).*(memberFxn))();                                                          \
         return 0;                                                                                \
     }},

#define ON_BN_CLICKED(id, memberFxn)                                                              \
    {WM_COMMAND, BN_CLICKED, static_cast<WORD>(id), [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT { \
         (MFC_TARGET(t).*(memberFxn))();                                                          \
         return 0;                                                                                \
     }},

// A message of the program's own (WM_APP and up), posted to itself.
#define ON_MESSAGE(message, memberFxn)                                            \
    {message, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {            \
         return (MFC_TARGET(t).*(memberFxn))(w, l);                               \
     }},

#define ON_WM_SYSCOMMAND()                                                        \
    {WM_SYSCOMMAND, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {      \
         MFC_TARGET(t).OnSysCommand(static_cast<UINT>(w), l);                     \
         return 0;                                                                \
     }},

#define ON_WM_PAINT()                                                             \
    {WM_PAINT, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {               \
         MFC_TARGET(t).OnPaint();                                                 \
         return 0;                                                                \
     }},

#define ON_WM_QUERYDRAGICON()                                                     \
    {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {       \
         return reinterpret_cast<LRESULT>(MFC_TARGET(t).OnQueryDragIcon());       \
     }},

// A trackbar of the window moved (controls.h): the code of the move, the
// position for TB_THUMBTRACK and TB_THUMBPOSITION, and the control.
#define ON_WM_HSCROLL()                                                           \
    {WM_HSCROLL, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {         \
         MFC_TARGET(t).OnHScroll(LOWORD(w), HIWORD(w),                            \
                                 MFC_TARGET(t).GetDlgItemOfHandle(reinterpret_cast<HWND>(l))); \
         return 0;                                                                \
     }},

#define ON_WM_DROPFILES()                                                         \
    {WM_DROPFILES, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM) -> LRESULT {         \
         MFC_TARGET(t).OnDropFiles(reinterpret_cast<HDROP>(w));                   \
         return 0;                                                                \
     }},
