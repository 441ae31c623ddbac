#include "ReelwrightDlg.h"

#include "AboutDlg.h"
#include "SettingsDlg.h"
#include "queue_window.h"
#include "file_system.h"
#include "path_syntax.h"
#include "typed_path.h"

#include <string>

namespace {

// The folder of a path typed in the box: what comes before its last
// separator (the separator itself for a file at the root); none without one.
CString FolderOfPath(const CString& path)
{
    const int lastSlash = path.ReverseFind(FolderSeparator());
    if (lastSlash < 0)
        return CString();
    return lastSlash == 0 ? FolderSeparatorText() : path.Left(lastSlash);
}

} // namespace

CReelwrightDlg::CReelwrightDlg() : CDialog(IDD, nullptr)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void CReelwrightDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MOVIE_PATH, m_moviePathEdit);
    DDX_Control(pDX, IDC_WITH_SOUND, m_withSoundCheck);
}

BEGIN_MESSAGE_MAP(CReelwrightDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DROPFILES()
    ON_BN_CLICKED(IDOK, &CReelwrightDlg::OnBnClickedConvert)  // the conversion job: ReelwrightDlgConvert.cpp
    ON_BN_CLICKED(IDC_BROWSE, &CReelwrightDlg::OnBnClickedBrowse)
END_MESSAGE_MAP()

BOOL CReelwrightDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // Add "About..." to the window menu. IDM_ABOUTBOX must lie in the range of
    // system commands (a multiple of 16 below 0xF000).
    static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX && IDM_ABOUTBOX < 0xF000);
    static_assert((IDM_SETTINGS & 0xFFF0) == IDM_SETTINGS && IDM_SETTINGS < 0xF000);

    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr) {
        // The settings before the About entry, which ends the menu.
        CString strSettingsMenu;
        strSettingsMenu.LoadString(IDS_SETTINGS);
        if (!strSettingsMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_SETTINGS, strSettingsMenu);
        }
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    // The one icon serves as the big and the small one.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_withSoundCheck.SetCheck(BST_CHECKED);
    if (!m_startMoviePath.IsEmpty())
        m_moviePathEdit.SetWindowText(m_startMoviePath);

    // A movie file dropped anywhere on the dialog goes into the path box.
    DragAcceptFiles();

    return TRUE; // the focus goes to the first tab stop, Convert
}

void CReelwrightDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_SETTINGS) {
        CString typed;
        m_moviePathEdit.GetWindowText(typed);
        CSettingsDlg dlgSettings(MoviePathOf(typed), this,
                                 m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED);
        dlgSettings.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// While the dialog is minimised it draws its icon in the middle of the client area.
void CReelwrightDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);

        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;

        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

// The cursor shown while the minimised window is dragged.
HCURSOR CReelwrightDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// One file dropped takes the place of the text in the path box; several go
// into the queue window (where the platform has one; elsewhere the first
// takes the box).
void CReelwrightDlg::OnDropFiles(HDROP hDropInfo)
{
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    std::vector<CString> paths;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFile(hDropInfo, i, nullptr, 0);
        std::u16string path(length + 1, u'\0');
        DragQueryFile(hDropInfo, i, path.data(), length + 1);
        path.resize(length);
        paths.emplace_back(path);
    }
    DragFinish(hDropInfo);
    if (paths.size() > 1 && HasQueueWindow())
        OpenQueue(paths);
    else if (!paths.empty())
        m_moviePathEdit.SetWindowText(paths.front());
}

void CReelwrightDlg::OpenQueue(const std::vector<CString>& movies)
{
    QueueWindowRequest request;
    request.movies = movies;
    request.withSound = m_withSoundCheck.SendMessage(BM_GETCHECK) == BST_CHECKED;
    request.openSettings = [this, withSound = request.withSound](HWND, const CString& movie, const JobRange& range) {
        CSettingsDlg dlgSettings(movie, this, withSound);
        dlgSettings.SetPart(range);
        dlgSettings.DoModal();
    };
    RunQueueWindow(GetSafeHwnd(), request);
}

#define MOVIE_PATTERNS u"*.mp4;*.avi;*.mpg;*.mpeg;*.mov;*.mkv;*.m4v;*.webm;*.wmv;*.ts;*.flv"

void CReelwrightDlg::OnBnClickedBrowse()
{
    // Several movies chosen together go into the queue window, where the
    // platform has one.
    const DWORD several = HasQueueWindow() ? OFN_ALLOWMULTISELECT : 0;
    // One entry for every kind of movie ffmpeg reads, its patterns in its
    // name, as the system's own programs show them.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | several,
                    u"movie file (" MOVIE_PATTERNS u")|" MOVIE_PATTERNS u"|全てのファイル (*.*)|*.*||");
    // The dialog opens in the folder of the path in the box, when that is one.
    CString typed;
    m_moviePathEdit.GetWindowText(typed);
    const CString folder = FolderOfPath(MoviePathOf(typed));
    if (!folder.IsEmpty() && IsDirectory(folder))
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.DoModal();
    std::vector<CString> paths;
    for (POSITION at = dlg.GetStartPosition(); at != nullptr;)
        paths.push_back(dlg.GetNextPathName(at));
    if (paths.size() > 1)
        OpenQueue(paths);
    else if (!paths.empty())
        m_moviePathEdit.SetWindowText(paths.front());
}
