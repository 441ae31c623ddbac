// CMenu: a menu, by its items in order. On Windows it stands for a menu of
// the system (by its handle), which belongs to its window; on the Qt backend
// it keeps the items, and the layer shows them as a Qt menu.
#pragma once

#include "cstring.h"
#include "wintypes.h"

#include <memory>

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const CString& newItem = CString());

private:
    // The backend's: the items (Qt) or the system's handle (Windows). The
    // window that owns the menu reads and sets it.
    friend class CWnd;
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    std::unique_ptr<Native, NativeDeleter> native_;
};
