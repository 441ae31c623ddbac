// The Open dialog's window on this backend: a folder's files listed by the
// bytes of their names (folder_entries.h), so that every movie on the disk
// can be chosen, whatever its name.
#pragma once

#include "cstring.h"
#include "folder_entries.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace mfc {

class FileChooser : public QDialog {
public:
    enum class Mode { Open, Save };
    struct Filter {
        QString label;
        CString patterns;  // "*.mp4;*.avi"
    };

    FileChooser(Mode mode, std::vector<Filter> filters, QWidget* parent);

    // Shows the folder; the errno when it cannot be read, and then the
    // folder shown stays.
    int OpenFolder(const CString& folder);
    void SetFileName(const CString& name);
    void SetDefaultExtension(const CString& extension) { defaultExtension_ = extension; }

    const CString& Folder() const { return folder_; }
    // The full path of the file chosen; empty until one is.
    const CString& ChosenPath() const { return chosen_; }
    // Several files of the folder may be picked in the list together.
    void SetMultipleSelection(bool on);
    // Every file chosen, the first ChosenPath; none until one is.
    std::vector<CString> ChosenPaths() const;

    // The text a name is shown with: bytes that are no UTF-8 as U+FFFD.
    static QString DisplayText(const CString& text);

    void accept() override;

private:
    // OpenFolder for the user, who is told when the folder cannot be read.
    bool GoTo(const CString& folder);
    void ShowEntries();
    void EntryPicked(QTreeWidgetItem* item);
    void EntryActivated(QTreeWidgetItem* item);
    void FolderTyped();
    const FolderEntry* EntryOf(const QTreeWidgetItem* item) const;
    CString TypedPath() const;
    // The files picked in the list when more than one is.
    std::vector<CString> PickedFiles() const;
    bool Choose(const CString& path);

    Mode mode_;
    std::vector<Filter> filters_;
    CString defaultExtension_;
    std::vector<CString> chosenAll_;
    CString folder_;
    std::vector<FolderEntry> entries_;
    CString picked_;  // the name of the file last picked in the list
    CString chosen_;
    QLineEdit* folderBox_;
    QTreeWidget* list_;
    QLineEdit* nameBox_;
    QComboBox* typeBox_;
};

} // namespace mfc
