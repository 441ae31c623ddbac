#include "file_dialog.h"

#include "app.h"
#include "qt_bridge.h"
#include "wnd.h"

#include <QDir>
#include <QFileDialog>

namespace {

// "label|patterns|label|patterns||" as Qt name filters, "label (patterns)".
// Patterns are separated by ';' and *.* means every file, as on Windows.
QStringList nameFilters(const CString& filter)
{
    const QStringList parts = mfc::toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt, const char16_t* lpszFileName, DWORD,
                         const char16_t* lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : openFileDialog_(bOpenFileDialog),
      defaultExtension_(lpszDefExt),
      fileName_(lpszFileName),
      filter_(lpszFilter),
      parent_(pParentWnd)
{
}

INT_PTR CFileDialog::DoModal()
{
    pathName_.Empty();
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    QFileDialog dialog(owner != nullptr ? owner->GetSafeHwnd() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(openFileDialog_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(openFileDialog_ ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!defaultExtension_.IsEmpty())
        dialog.setDefaultSuffix(mfc::toQString(defaultExtension_));
    if (const QStringList filters = nameFilters(filter_); !filters.isEmpty())
        dialog.setNameFilters(filters);
    if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != u'\0')
        dialog.setDirectory(QString::fromStdU16String(m_ofn.lpstrInitialDir));
    if (!fileName_.IsEmpty())
        dialog.selectFile(mfc::toQString(fileName_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    pathName_ = mfc::fromQString(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    return IDOK;
}
