// The Open dialog on Windows: the system's.
#include "file_dialog.h"

#include "app.h"
#include "wnd.h"

#include <commdlg.h>

#include <string>

namespace {

// "label|patterns|...||" as the system takes it: the same pieces, each
// ending in a zero, and one zero more at the end.
std::u16string SystemFilter(const CString& filter)
{
    std::u16string pieces = filter.str();
    while (!pieces.empty() && pieces.back() == u'|')
        pieces.pop_back();
    if (pieces.empty())
        return std::u16string();
    for (char16_t& c : pieces)
        if (c == u'|')
            c = u'\0';
    pieces.push_back(u'\0');
    pieces.push_back(u'\0');
    return pieces;
}

// Longer than any path the system lets a user choose.
constexpr std::size_t kPathUnits = 32768;

} // namespace

INT_PTR CFileDialog::DoModal()
{
    pathName_.Empty();
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    const std::u16string filter = SystemFilter(filter_);
    std::u16string path(kPathUnits, u'\0');
    fileName_.str().copy(path.data(), std::min<std::size_t>(fileName_.str().size(), kPathUnits - 1));

    OPENFILENAMEW settings{};
    settings.lStructSize = sizeof(settings);
    settings.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    settings.lpstrFilter = filter.empty() ? nullptr : WideText(filter.c_str());
    settings.nFilterIndex = 1;
    settings.lpstrFile = WideText(path.data());
    settings.nMaxFile = static_cast<DWORD>(path.size());
    settings.lpstrInitialDir = m_ofn.lpstrInitialDir != nullptr ? WideText(m_ofn.lpstrInitialDir) : nullptr;
    settings.lpstrDefExt = defaultExtension_.IsEmpty() ? nullptr : WideText(defaultExtension_.c_str());
    settings.Flags = flags_ | OFN_EXPLORER | (openFileDialog_ ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);

    const BOOL chosen = openFileDialog_ ? ::GetOpenFileNameW(&settings) : ::GetSaveFileNameW(&settings);
    if (!chosen)
        return IDCANCEL;
    path.resize(std::char_traits<char16_t>::length(path.c_str()));
    pathName_ = CString(std::move(path));
    return IDOK;
}
