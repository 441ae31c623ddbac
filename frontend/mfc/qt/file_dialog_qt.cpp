// The Open dialog on the Qt backend: the layer's own file chooser.
#include "file_dialog.h"

#include "app.h"
#include "cstring_native.h"
#include "cstring_qt.h"
#include "file_chooser.h"
#include "wnd.h"

#include <filesystem>

namespace {

// "label|patterns|label|patterns||", patterns separated by ';'.
std::vector<mfc::FileChooser::Filter> FiltersOf(const CString& filter)
{
    // The closing "||" leaves empty parts at the end of the split, which the loop below takes as
    // the end of the list.
    const QStringList parts = mfc::toQString(filter).split(QLatin1Char('|'));
    std::vector<mfc::FileChooser::Filter> filters;
    // Labels and patterns come in pairs, so i steps by two; a last label without patterns is
    // dropped. "Movies|*.avi||" splits into "Movies", "*.avi", "" and "", and gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        filters.push_back({parts[i], mfc::fromQString(parts[i + 1])});
    return filters;
}

CString CurrentFolder()
{
    // With an error_code, current_path reports a working folder that is gone instead of throwing;
    // the root then stands in.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? CString(u"/") : mfc::fromNativeBytes(folder.native());
}

} // namespace

INT_PTR CFileDialog::DoModal()
{
    // Paths of an earlier run are dropped first, so that a cancelled dialog leaves none behind.
    paths_.clear();
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    mfc::FileChooser chooser(openFileDialog_ ? mfc::FileChooser::Mode::Open : mfc::FileChooser::Mode::Save,
                             FiltersOf(filter_), owner != nullptr ? owner->GetSafeHwnd() : nullptr);
    chooser.SetDefaultExtension(defaultExtension_);
    chooser.SetMultipleSelection((flags_ & OFN_ALLOWMULTISELECT) != 0);
    // A folder that is gone or may not be read opens the current one instead.
    const bool given = m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != u'\0';
    if (!given || chooser.OpenFolder(CString(m_ofn.lpstrInitialDir)) != 0)
        if (chooser.OpenFolder(CurrentFolder()) != 0)
            chooser.OpenFolder(u"/");
    if (!fileName_.IsEmpty())
        chooser.SetFileName(fileName_);
    if (chooser.exec() != QDialog::Accepted)
        return IDCANCEL;
    paths_ = chooser.ChosenPaths();
    return IDOK;
}
