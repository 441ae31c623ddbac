// The Open dialog on Windows: the system's.
#include "file_dialog.h"

#include "app.h"
#include "wnd.h"

#include <commdlg.h>

#include <algorithm>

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

// One path ends with its 0; several are the folder, then each name, each
// ending with its 0, the last with two.
std::vector<CString> ChosenPaths(const std::u16string& buffer)
{
    std::vector<std::u16string> pieces;
    for (std::size_t at = 0; at < buffer.size() && buffer[at] != u'\0';) {
        const std::size_t end = std::min(buffer.find(u'\0', at), buffer.size());
        pieces.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    if (pieces.size() <= 1)
        return {pieces.begin(), pieces.end()};
    std::u16string folder = pieces.front();
    if (!folder.empty() && folder.back() != u'\\')
        folder += u'\\';
    std::vector<CString> paths;
    for (std::size_t i = 1; i < pieces.size(); ++i)
        paths.emplace_back(folder + pieces[i]);
    return paths;
}

// Longer than any path the system lets a user choose.
constexpr std::size_t kPathUnits = 32768;

} // namespace

INT_PTR CFileDialog::DoModal()
{
    paths_.clear();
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
    paths_ = ChosenPaths(path);
    return IDOK;
}
