/*
 * Looks up dialog templates and strings in the program's resources by ID; the first match wins,
 * and null means there is none.
 */
#include "resources.h"

#include "cstring.h"

namespace mfc {

const DialogTemplate* findDialogTemplate(UINT id)
{
    for (const DialogTemplate& dialog : programResources().dialogs) {
        if (dialog.id == id)
            return &dialog;
    }
    return nullptr;
}

const char16_t* findString(UINT id)
{
    for (const StringResource& string : programResources().strings) {
        if (string.id == id)
            return string.text;
    }
    return nullptr;
}

} // namespace mfc

BOOL CString::LoadString(UINT nID)
{
    // An unknown ID still replaces the string, and FALSE tells the caller.
    const char16_t* text = mfc::findString(nID);
    *this = CString(text);
    return text != nullptr ? TRUE : FALSE;
}
