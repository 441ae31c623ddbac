// A menu on the Qt backend: its items, which CWnd shows as a QMenu.
#include "menu.h"

#include "menu_qt.h"

void CMenu::NativeDeleter::operator()(Native* native) const { delete native; }

CMenu::CMenu() : native_(new Native) {}

CMenu::~CMenu() = default;

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CString& newItem)
{
    native_->items.push_back(
        mfc::MenuItem{nFlags, static_cast<UINT>(nIDNewItem), (nFlags & MF_SEPARATOR) ? CString() : newItem});
    return TRUE;
}
