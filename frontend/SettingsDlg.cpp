#include "SettingsDlg.h"

#include "file_system.h"
#include "job_checks.h"
#include "settings_store.h"

#include <algorithm>

namespace {

// Where the frame is painted, in dialog units: inside the preview's group,
// above its note. Each display pixel becomes a square of a whole number of
// pixels, as large as fits.
constexpr RECT kPreviewArea = {169, 19, 169 + 136, 19 + 92};

constexpr const char16_t* kNoMovie = u"動画がありません(No movie)";
constexpr const char16_t* kNoFrame = u"フレームを作れません(No frame)";
constexpr const char16_t* kFrameShown = u"動画の1/10の所(1/10 into the movie)";

int FramingButton(Framing framing)
{
    switch (framing) {
    case Framing::FitWithBars: return IDC_FRAMING_FIT;
    case Framing::Stretch: return IDC_FRAMING_STRETCH;
    case Framing::CropToFill: break;
    }
    return IDC_FRAMING_CROP;
}

int LevelsButton(PictureLevels levels)
{
    switch (levels) {
    case PictureLevels::Round: return IDC_LEVELS_ROUND;
    case PictureLevels::OrderedDither: return IDC_LEVELS_DITHER;
    case PictureLevels::Truncate: break;
    }
    return IDC_LEVELS_TRUNCATE;
}

}  // namespace

CSettingsDlg::CSettingsDlg(const CString& moviePath, CWnd* pParent) : CDialog(IDD, pParent), m_moviePath(moviePath)
{
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

// The first preview is made once the dialog shows, so that the tools it
// runs never hold up the dialog's opening.
constexpr UINT WM_PREVIEW_DUE = WM_APP + 1;

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PREVIEW_DUE, &CSettingsDlg::OnPreviewDue)
    ON_BN_CLICKED(IDC_FRAMING_CROP, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_FRAMING_FIT, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_FRAMING_STRETCH, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_SCALING_DEFAULT, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_SCALING_LINEAR, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_TRUNCATE, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_ROUND, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_DITHER, &CSettingsDlg::OnChoiceChanged)
END_MESSAGE_MAP()

BOOL CSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowSettings(SettingsFromText(ReadSettingsFile()));
    if (HoldsFolder(m_moviePath))
        m_preview = std::make_unique<JobPreview>(JobPathsOf(GetModuleFileName(), m_moviePath), GetCurrentDirectory());
    PostMessage(WM_PREVIEW_DUE);
    return TRUE;
}

void CSettingsDlg::ShowSettings(const JobSettings& settings)
{
    CheckRadioButton(IDC_FRAMING_CROP, IDC_FRAMING_STRETCH, FramingButton(settings.framing));
    CheckRadioButton(IDC_SCALING_DEFAULT, IDC_SCALING_LINEAR,
                     settings.scaling == Scaling::LinearLight ? IDC_SCALING_LINEAR : IDC_SCALING_DEFAULT);
    CheckRadioButton(IDC_LEVELS_TRUNCATE, IDC_LEVELS_DITHER, LevelsButton(settings.levels));
    if (CWnd* loudness = GetDlgItem(IDC_SOUND_LOUDNESS))
        loudness->SendMessage(BM_SETCHECK, settings.loudness == Loudness::ForSmallSpeaker ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* dither = GetDlgItem(IDC_SOUND_DITHER))
        dither->SendMessage(BM_SETCHECK, settings.soundDither ? BST_CHECKED : BST_UNCHECKED);
}

JobSettings CSettingsDlg::ChosenSettings() const
{
    JobSettings settings;
    switch (GetCheckedRadioButton(IDC_FRAMING_CROP, IDC_FRAMING_STRETCH)) {
    case IDC_FRAMING_FIT: settings.framing = Framing::FitWithBars; break;
    case IDC_FRAMING_STRETCH: settings.framing = Framing::Stretch; break;
    default: break;
    }
    if (GetCheckedRadioButton(IDC_SCALING_DEFAULT, IDC_SCALING_LINEAR) == IDC_SCALING_LINEAR)
        settings.scaling = Scaling::LinearLight;
    switch (GetCheckedRadioButton(IDC_LEVELS_TRUNCATE, IDC_LEVELS_DITHER)) {
    case IDC_LEVELS_ROUND: settings.levels = PictureLevels::Round; break;
    case IDC_LEVELS_DITHER: settings.levels = PictureLevels::OrderedDither; break;
    default: break;
    }
    const CWnd* loudness = GetDlgItem(IDC_SOUND_LOUDNESS);
    if (loudness != nullptr && const_cast<CWnd*>(loudness)->SendMessage(BM_GETCHECK) == BST_CHECKED)
        settings.loudness = Loudness::ForSmallSpeaker;
    const CWnd* dither = GetDlgItem(IDC_SOUND_DITHER);
    settings.soundDither = dither != nullptr && const_cast<CWnd*>(dither)->SendMessage(BM_GETCHECK) == BST_CHECKED;
    return settings;
}

void CSettingsDlg::OnChoiceChanged() { UpdatePreview(); }

LRESULT CSettingsDlg::OnPreviewDue(WPARAM, LPARAM)
{
    UpdatePreview();
    return 0;
}

// The tools run while the dialog keeps taking clicks: a change that comes
// meanwhile makes the preview once more when they are done, with the
// settings as they are then.
void CSettingsDlg::UpdatePreview()
{
    if (m_updating) {
        m_changedMeanwhile = true;
        return;
    }
    m_updating = true;
    do {
        m_changedMeanwhile = false;
        m_previewShown = m_preview != nullptr && m_preview->Update(ChosenSettings());
    } while (m_changedMeanwhile);
    m_updating = false;
    if (CWnd* note = GetDlgItem(IDC_PREVIEW_NOTE))
        note->SetWindowText(m_preview == nullptr ? kNoMovie : m_previewShown ? kFrameShown : kNoFrame);
    Invalidate();
}

void CSettingsDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect area(kPreviewArea.left, kPreviewArea.top, kPreviewArea.right, kPreviewArea.bottom);
    MapDialogRect(&area);
    const int zoom = std::max(1, std::min(area.Width() / int(kFrameWidth), area.Height() / int(kFrameHeight)));
    const int left = area.left + (area.Width() - int(kFrameWidth) * zoom) / 2;
    const int top = area.top + (area.Height() - int(kFrameHeight) * zoom) / 2;
    if (!m_previewShown) {
        dc.FillSolidRect(left, top, int(kFrameWidth) * zoom, int(kFrameHeight) * zoom, RGB(0, 0, 0));
        return;
    }
    const FrameRgb& rgb = m_preview->frame();
    for (int y = 0; y < int(kFrameHeight); ++y)
        for (int x = 0; x < int(kFrameWidth); ++x) {
            const std::uint8_t* p = rgb.data() + (y * kFrameWidth + x) * 3;
            dc.FillSolidRect(left + x * zoom, top + y * zoom, zoom, zoom, RGB(p[0], p[1], p[2]));
        }
}

void CSettingsDlg::OnOK()
{
    if (!WriteSettingsFile(SettingsText(ChosenSettings()))) {
        MessageBox((u"The settings could not be saved: \"" + SettingsFilePath() + u"\"").c_str(), u"Error", MB_OK);
        return;
    }
    CDialog::OnOK();
}
