/*
 * Lets the user walk through folders and choose a file to open or save. OpenFolder reads and sorts
 * a folder into entries_, and ShowEntries fills the list from it through the current filter. The
 * constructor reads no folder, so OpenFolder has to be called before there is anything to show.
 * Names stay CStrings throughout, because their displayed form can lose information; picked_ keeps
 * the exact name behind the text in the name box. A single choice goes through Choose, several at
 * once are taken in accept, and ChosenPaths gives the result of both.
 */
#include "file_chooser.h"

#include "cstring_native.h"
#include "cstring_qt.h"

#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mfc {

namespace {

bool IsFolder(const CString& path)
{
    // stat follows links, so a link to a folder counts as a folder. A path that cannot be examined
    // counts as none.
    struct stat info {};
    return ::stat(toNativeBytes(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const CString& path)
{
    struct stat info {};
    return ::stat(toNativeBytes(path).c_str(), &info) == 0;
}

// "~" and "~/..." are the home folder, as in a shell and every file dialog.
CString WithHome(const CString& typed)
{
    const std::u16string& text = typed.str();
    // Other names that begin with a tilde, such as "~backup", are left as typed.
    if (text != u"~" && text.rfind(u"~/", 0) != 0)
        return typed;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return typed;
    // Only the tilde is cut off, the slash stays: with HOME "/home/me", "~/a" becomes "/home/me" +
    // "/a".
    return fromNativeBytes(home) + CString(text.substr(1));
}

// Folders first, then the names in the order of the user's language,
// whatever the case of the letters (and "clip 2" before "clip 10" where the
// collation reads numbers).
void SortEntries(std::vector<FolderEntry>& entries)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        const int order = collator.compare(FileChooser::DisplayText(a.name), FileChooser::DisplayText(b.name));
        // Names the collator holds equal, such as "A" and "a", are ordered by their code units, so
        // the order does not depend on how the folder was read.
        return order != 0 ? order < 0 : a.name.str() < b.name.str();
    });
}

QLabel* LabelFor(const QString& text, QWidget* buddy)
{
    // The label has no parent until the grid takes it. The buddy gets the focus when the letter
    // marked with & is pressed with Alt.
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

FileChooser::FileChooser(Mode mode, std::vector<Filter> filters, QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      filters_(std::move(filters)),
      folderBox_(new QLineEdit),
      list_(new QTreeWidget),
      nameBox_(new QLineEdit),
      typeBox_(new QComboBox)
{
    setWindowTitle(mode_ == Mode::Open ? QStringLiteral("Open") : QStringLiteral("Save As"));
    folderBox_->setObjectName(QStringLiteral("folderBox"));
    list_->setObjectName(QStringLiteral("entryList"));
    nameBox_->setObjectName(QStringLiteral("fileNameBox"));
    typeBox_->setObjectName(QStringLiteral("typeBox"));

    auto* up = new QToolButton;
    up->setObjectName(QStringLiteral("upButton"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(QStringLiteral("Up one level"));
    auto* open = new QPushButton(mode_ == Mode::Open ? QStringLiteral("&Open") : QStringLiteral("&Save"));
    open->setObjectName(QStringLiteral("openButton"));
    open->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));

    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date modified")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Filled before the box's signal is connected, so that adding the first item does not call
    // ShowEntries. An item's index is also its filter's index in filters_.
    for (const Filter& filter : filters_)
        typeBox_->addItem(filter.label);

    // The layout belongs to the dialog and makes it the parent of each widget added, so the
    // widgets created without a parent are freed with it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFor(QStringLiteral("Look &in:"), folderBox_), 0, 0);
    grid->addWidget(folderBox_, 0, 1);
    grid->addWidget(up, 0, 2);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(LabelFor(QStringLiteral("File &name:"), nameBox_), 2, 0);
    grid->addWidget(nameBox_, 2, 1);
    grid->addWidget(open, 2, 2);
    grid->addWidget(LabelFor(QStringLiteral("Files of &type:"), typeBox_), 3, 0);
    grid->addWidget(typeBox_, 3, 1);
    grid->addWidget(cancel, 3, 2);

    // setTabOrder needs both widgets in the same window, so it comes after the grid has taken them
    // in.
    setTabOrder(list_, nameBox_);
    setTabOrder(nameBox_, typeBox_);
    setTabOrder(typeBox_, open);
    setTabOrder(open, cancel);
    setTabOrder(cancel, folderBox_);
    setTabOrder(folderBox_, up);
    nameBox_->setFocus();
    resize(620, 400);

    connect(up, &QToolButton::clicked, this, [this] { GoTo(ParentFolder(folder_)); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { EntryPicked(item); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { EntryActivated(item); });
    // Another filter only shows entries_ anew; the folder is not read again.
    connect(typeBox_, &QComboBox::currentIndexChanged, this, [this] { ShowEntries(); });
    connect(open, &QPushButton::clicked, this, &FileChooser::accept);
    connect(cancel, &QPushButton::clicked, this, &FileChooser::reject);
}

// Returns 0 or the error of the reading. On an error the old folder, its entries and the list stay
// as they were.
int FileChooser::OpenFolder(const CString& folder)
{
    FolderListing listing = ReadFolder(folder);
    // A reading that failed part of the way still shows the entries it got.
    if (listing.error != 0 && listing.entries.empty())
        return listing.error;
    SortEntries(listing.entries);
    folder_ = folder;
    entries_ = std::move(listing.entries);
    // The picked name belonged to the folder just left. The text in the name box stays and from
    // now on counts as typed.
    picked_.Empty();
    folderBox_->setText(DisplayText(folder_));
    ShowEntries();
    return 0;
}

void FileChooser::SetFileName(const CString& name)
{
    picked_ = name;
    nameBox_->setText(DisplayText(name));
}

QString FileChooser::DisplayText(const CString& text)
{
    QString shown = toQString(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown[i].unicode();
        // A low surrogate after a high one is half of a real character and stays: 0xD83D 0xDC80 is
        // kept, while 0xDC80 alone is shown as U+FFFD. Two different names can therefore look the
        // same.
        const bool pairsWithTheOneBefore = i > 0 && shown[i - 1].isHighSurrogate();
        if (unit >= 0xDC80 && unit <= 0xDCFF && !pairsWithTheOneBefore)
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

// Enter acts on what has the focus: a folder typed into the folder box, the
// entry the list is on, or else the name in the name box.
void FileChooser::accept()
{
    // Several selected files win over the name box, which shows just one name. They come from the
    // listing, so they do not pass through Choose with its check and extension.
    if (const std::vector<CString> picked = PickedFiles(); picked.size() > 1 && focusWidget() != folderBox_) {
        chosenAll_ = picked;
        chosen_ = picked.front();
        QDialog::accept();
        return;
    }
    if (focusWidget() == folderBox_) {
        FolderTyped();
        return;
    }
    if (focusWidget() == list_) {
        if (QTreeWidgetItem* item = list_->currentItem())
            EntryActivated(item);
        return;
    }
    const CString path = TypedPath();
    if (path.IsEmpty()) {
        // With no name given, only a folder is acted on; a file that is current in the list is not
        // chosen.
        if (QTreeWidgetItem* item = list_->currentItem(); item != nullptr && EntryOf(item)->isFolder)
            EntryActivated(item);
        return;
    }
    // A folder is entered, never chosen, when saving too. Its name stays in the box if it cannot
    // be read, so it can be corrected.
    if (IsFolder(path)) {
        if (GoTo(path))
            nameBox_->clear();
        return;
    }
    Choose(path);
}

bool FileChooser::GoTo(const CString& folder)
{
    const int error = OpenFolder(folder);
    if (error == 0)
        return true;
    // Both texts go into one arg() call, which fills the places together; a "%2" within the
    // folder's name is not taken for a place.
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1\nThe folder cannot be read: %2")
                             .arg(DisplayText(folder), QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

void FileChooser::ShowEntries()
{
    list_->clear();
    const int filter = typeBox_->currentIndex();
    // The index is -1 when there are no filters; then every file is shown.
    const CString patterns = filter >= 0 && filter < static_cast<int>(filters_.size()) ? filters_[filter].patterns : u"*";
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FolderEntry& entry = entries_[i];
        // Folders pass whatever the filter, or there would be no way into them.
        if (!entry.isFolder && !MatchesPatterns(entry.name, patterns))
            continue;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, DisplayText(entry.name));
        item->setIcon(0, entry.isFolder ? folderIcon : fileIcon);
        // A row's number is not its entry's index once a file is filtered out: without entry 1,
        // row 1 stands for entry 2. So each row carries the index.
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
        if (!entry.isFolder)
            item->setText(1, locale().formattedDataSize(static_cast<qint64>(entry.size)));
        item->setText(2, locale().toString(QDateTime::fromSecsSinceEpoch(entry.modified), QLocale::ShortFormat));
    }
}

const FolderEntry* FileChooser::EntryOf(const QTreeWidgetItem* item) const
{
    // The item must be a row of the present list, not null. The pointer holds until OpenFolder
    // replaces entries_.
    return &entries_[item->data(0, Qt::UserRole).toULongLong()];
}

// A file picked in the list puts its name in the name box; the name box
// shows it, but the file chosen is the one picked, bytes and all.
void FileChooser::SetMultipleSelection(bool on)
{
    // Extended selection adds rows with Ctrl and Shift.
    list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<CString> FileChooser::ChosenPaths() const
{
    // chosenAll_ is filled only when several files were taken together. If nothing was chosen, the
    // result is empty.
    if (!chosenAll_.empty())
        return chosenAll_;
    return chosen_.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{chosen_};
}

// In the list's order, folders left out.
std::vector<CString> FileChooser::PickedFiles() const
{
    std::vector<CString> files;
    // Going through the rows gives the order shown, not the order in which they were selected.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->isSelected() && !EntryOf(item)->isFolder)
            files.push_back(JoinedPath(folder_, EntryOf(item)->name));
    }
    return files;
}

void FileChooser::EntryPicked(QTreeWidgetItem* item)
{
    // The item is null when the list loses its current row, as on clearing. A folder leaves the
    // name box alone, so a name typed for saving is not overwritten by selecting one.
    if (item == nullptr || EntryOf(item)->isFolder)
        return;
    SetFileName(EntryOf(item)->name);
}

void FileChooser::EntryActivated(QTreeWidgetItem* item)
{
    const FolderEntry& entry = *EntryOf(item);
    // The path is built before GoTo, which replaces entries_ and the rows: after it succeeds,
    // neither entry nor item may be used.
    const CString path = JoinedPath(folder_, entry.name);
    if (!entry.isFolder) {
        Choose(path);
        return;
    }
    if (GoTo(path))
        nameBox_->clear();
}

void FileChooser::FolderTyped()
{
    // On success OpenFolder has already put the new folder in the box; on failure the box goes
    // back to the folder still shown.
    if (!GoTo(JoinedPath(folder_, WithHome(fromQString(folderBox_->text())))))
        folderBox_->setText(DisplayText(folder_));
}

CString FileChooser::TypedPath() const
{
    const QString typed = nameBox_->text();
    if (typed.isEmpty())
        return {};
    // As long as the text is what the picked name looks like, the picked name itself is used,
    // since the text may hold U+FFFD in place of what the name has. It also skips WithHome, so a
    // picked file called "~" is not taken for the home folder.
    if (!picked_.IsEmpty() && typed == DisplayText(picked_))
        return JoinedPath(folder_, picked_);
    return JoinedPath(folder_, WithHome(fromQString(typed)));
}

// Returns false, with the dialog still open, if a file to open does not exist.
bool FileChooser::Choose(const CString& path)
{
    CString chosen = path;
    if (mode_ == Mode::Open && !Exists(chosen)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1\nThere is no such file. Check the name and try again.")
                                 .arg(DisplayText(chosen)));
        return false;
    }
    const std::u16string& text = chosen.str();
    // The dot is looked for only after the last slash. With the extension "txt", "/a.b/note"
    // becomes "/a.b/note.txt", while "/a.b/note.old" stays. Without a slash, npos + 1 is 0 and the
    // whole text is searched.
    if (mode_ == Mode::Save && !defaultExtension_.IsEmpty() &&
        text.find(u'.', text.rfind(u'/') + 1) == std::u16string::npos)
        chosen += u"." + defaultExtension_;
    chosen_ = chosen;
    // The base class is named because this class's own accept would lead back here.
    QDialog::accept();
    return true;
}

} // namespace mfc
