#include "SettingsDlg.h"

#include "file_system.h"
#include "job_checks.h"
#include "job_space.h"
#include "settings_store.h"

#include <algorithm>

namespace {

// Where the frame is painted, in dialog units, in areas that no control
// covers, so that the screen shows the frame's own colours (a group box's
// shading over it darkened them). Above, large: each display pixel a
// square of a whole number of pixels, as large as fits (3 and more with
// the dialog's fonts). Below it, at the display's own size: one screen
// pixel a display pixel.
constexpr RECT kPreviewArea = {194, 19, 194 + 196, 19 + 132};
constexpr RECT kActualSizeArea = {194, 155, 194 + 66, 155 + 45};

constexpr const char16_t* kNoMovie = u"動画がありません(No movie)";
constexpr const char16_t* kNoFrame = u"フレームを作れません(No frame)";
constexpr const char16_t* kMakingFrame = u"フレームを作っています(Making the frame)...";

// "動画の0:01.5の所(0:01.5 into the movie)"
CString FrameShownText(int moment)
{
    const CString at = MomentText(moment);
    return u"動画の" + at + u"の所(" + at + u" into the movie)";
}

int FramingButton(Framing framing)
{
    switch (framing) {
    case Framing::FitWithBars: return IDC_FRAMING_FIT;
    case Framing::Stretch: return IDC_FRAMING_STRETCH;
    case Framing::Fill: return IDC_FRAMING_FILL;
    case Framing::MiddleColumns: break;
    }
    return IDC_FRAMING_CROP;
}

int LevelsButton(PictureLevels levels)
{
    switch (levels) {
    case PictureLevels::Round: return IDC_LEVELS_ROUND;
    case PictureLevels::OrderedDither: return IDC_LEVELS_DITHER;
    case PictureLevels::BlueNoise: return IDC_LEVELS_BLUE_NOISE;
    case PictureLevels::Truncate: break;
    }
    return IDC_LEVELS_TRUNCATE;
}

}  // namespace

CSettingsDlg::CSettingsDlg(const CString& moviePath, CWnd* pParent, bool withSound)
    : CDialog(IDD, pParent), m_moviePath(moviePath), m_withSound(withSound)
{
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PREVIEW_SLIDER, m_slider);
}

// The first preview is made once the dialog shows, so that the tools it
// runs never hold up the dialog's opening.
constexpr UINT WM_PREVIEW_DUE = WM_APP + 1;

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PREVIEW_DUE, &CSettingsDlg::OnPreviewDue)
    ON_BN_CLICKED(IDC_FRAMING_FILL, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_FRAMING_CROP, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_FRAMING_FIT, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_FRAMING_STRETCH, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_SCALING_DEFAULT, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_SCALING_LINEAR, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_TRUNCATE, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_ROUND, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_DITHER, &CSettingsDlg::OnChoiceChanged)
    ON_BN_CLICKED(IDC_LEVELS_BLUE_NOISE, &CSettingsDlg::OnChoiceChanged)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

BOOL CSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The slider spans the movie once the first frame has told its length.
    m_slider.SetRange(0, 0);
    ShowSettings(SettingsFromText(ReadSettingsFile()));
    if (HoldsFolder(m_moviePath))
        m_preview = std::make_unique<JobPreview>(JobPathsOf(GetModuleFileName(), m_moviePath), GetCurrentDirectory());
    if (m_preview != nullptr)
        m_preview->SetPart(m_part);
    // The first frame takes the tools a second or two: the note says so
    // from the start.
    ShowNote(m_preview == nullptr ? kNoMovie : kMakingFrame);
    PostMessage(WM_PREVIEW_DUE);
    return TRUE;
}

void CSettingsDlg::ShowSettings(const JobSettings& settings)
{
    CheckRadioButton(IDC_FRAMING_FILL, IDC_FRAMING_STRETCH, FramingButton(settings.framing));
    CheckRadioButton(IDC_SCALING_DEFAULT, IDC_SCALING_LINEAR,
                     settings.scaling == Scaling::LinearLight ? IDC_SCALING_LINEAR : IDC_SCALING_DEFAULT);
    CheckRadioButton(IDC_LEVELS_TRUNCATE, IDC_LEVELS_BLUE_NOISE, LevelsButton(settings.levels));
    if (CWnd* loudness = GetDlgItem(IDC_SOUND_LOUDNESS))
        loudness->SendMessage(BM_SETCHECK, settings.loudness == Loudness::ForSmallSpeaker ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* dither = GetDlgItem(IDC_SOUND_DITHER))
        dither->SendMessage(BM_SETCHECK, settings.soundDither ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* remove = GetDlgItem(IDC_REMOVE_WORK_FILES))
        remove->SendMessage(BM_SETCHECK, settings.removeWorkFiles ? BST_CHECKED : BST_UNCHECKED);
}

JobSettings CSettingsDlg::ChosenSettings() const
{
    JobSettings settings;
    switch (GetCheckedRadioButton(IDC_FRAMING_FILL, IDC_FRAMING_STRETCH)) {
    case IDC_FRAMING_FILL: settings.framing = Framing::Fill; break;
    case IDC_FRAMING_FIT: settings.framing = Framing::FitWithBars; break;
    case IDC_FRAMING_STRETCH: settings.framing = Framing::Stretch; break;
    default: break;
    }
    if (GetCheckedRadioButton(IDC_SCALING_DEFAULT, IDC_SCALING_LINEAR) == IDC_SCALING_LINEAR)
        settings.scaling = Scaling::LinearLight;
    switch (GetCheckedRadioButton(IDC_LEVELS_TRUNCATE, IDC_LEVELS_BLUE_NOISE)) {
    case IDC_LEVELS_ROUND: settings.levels = PictureLevels::Round; break;
    case IDC_LEVELS_DITHER: settings.levels = PictureLevels::OrderedDither; break;
    case IDC_LEVELS_BLUE_NOISE: settings.levels = PictureLevels::BlueNoise; break;
    default: break;
    }
    const CWnd* loudness = GetDlgItem(IDC_SOUND_LOUDNESS);
    if (loudness != nullptr && const_cast<CWnd*>(loudness)->SendMessage(BM_GETCHECK) == BST_CHECKED)
        settings.loudness = Loudness::ForSmallSpeaker;
    const CWnd* dither = GetDlgItem(IDC_SOUND_DITHER);
    settings.soundDither = dither != nullptr && const_cast<CWnd*>(dither)->SendMessage(BM_GETCHECK) == BST_CHECKED;
    const CWnd* remove = GetDlgItem(IDC_REMOVE_WORK_FILES);
    settings.removeWorkFiles =
        remove != nullptr && const_cast<CWnd*>(remove)->SendMessage(BM_GETCHECK) == BST_CHECKED;
    return settings;
}

void CSettingsDlg::OnChoiceChanged() { UpdatePreview(); }

// A new place in the movie takes the frame anew: ffmpeg cuts it once more.
// A drag would run it for every pixel the handle passes, so on the way the
// note only says where the handle is, and the frame is made where it is
// let go; each move by a key or a click ends at once.
void CSettingsDlg::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr || pScrollBar->GetSafeHwnd() != m_slider.GetSafeHwnd() || m_preview == nullptr
        || !m_sliderSpansMovie)
        return;
    if (nSBCode == TB_THUMBTRACK) {
        ShowNote(FrameShownText(m_slider.GetPos()));
        return;
    }
    if (nSBCode != TB_ENDTRACK)
        return;
    if (m_slider.GetPos() == m_preview->Moment() && m_preview->Ready()) {
        ShowNote(FrameNote());
        return;
    }
    m_preview->SetMoment(m_slider.GetPos());
    UpdatePreview();
}

// Once the movie's length is known the slider spans it (or its part), a page a tenth of
// it, with the handle at the first frame's moment. From then on the handle
// is the user's alone: a frame made while a drag is under way must not move
// it from under the pointer.
void CSettingsDlg::ShowMomentOnSlider()
{
    const std::optional<int> last = m_preview != nullptr ? m_preview->LastMoment() : std::nullopt;
    if (!last || m_sliderSpansMovie)
        return;
    const int first = std::min(m_preview->FirstMoment(), *last);
    m_slider.SetRange(first, *last, TRUE);
    m_slider.SetPageSize(std::max(1, (*last - first + 1) / 10));
    m_slider.SetPos(m_preview->Moment());
    m_sliderSpansMovie = true;
}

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
    if (m_preview != nullptr && !m_preview->Ready())
        ShowNote(kMakingFrame);
    do {
        m_changedMeanwhile = false;
        m_previewShown = m_preview != nullptr && m_preview->Update(ChosenSettings());
    } while (m_changedMeanwhile);
    m_updating = false;
    ShowMomentOnSlider();
    if (m_preview == nullptr)
        ShowNote(kNoMovie);
    else if (m_previewShown)
        ShowNote(FrameNote());
    else
        ShowNote(kNoFrame);
    Invalidate();
}

CString CSettingsDlg::FrameNote() const
{
    const CString at = FrameShownText(m_preview->Moment());
    const std::optional<double> duration = m_preview->ConvertedDuration();
    return duration && *duration > 0 ? at + u"\n" + MoxSizeNote(*duration, m_withSound) : at;
}

void CSettingsDlg::ShowNote(const CString& text)
{
    if (CWnd* note = GetDlgItem(IDC_PREVIEW_NOTE))
        note->SetWindowText(text);
}

CRect CSettingsDlg::PreviewRect(PreviewView view) const
{
    const RECT& units = view == PreviewView::Large ? kPreviewArea : kActualSizeArea;
    CRect area(units.left, units.top, units.right, units.bottom);
    MapDialogRect(&area);
    const int zoom = view == PreviewView::ActualSize
                         ? 1
                         : std::max(1, std::min(area.Width() / int(kFrameWidth), area.Height() / int(kFrameHeight)));
    const int left = area.left + (area.Width() - int(kFrameWidth) * zoom) / 2;
    const int top = area.top + (area.Height() - int(kFrameHeight) * zoom) / 2;
    return CRect(left, top, left + int(kFrameWidth) * zoom, top + int(kFrameHeight) * zoom);
}

void CSettingsDlg::OnPaint()
{
    CPaintDC dc(this);
    for (PreviewView view : {PreviewView::Large, PreviewView::ActualSize}) {
        const CRect shown = PreviewRect(view);
        const int zoom = shown.Width() / int(kFrameWidth);
        if (!m_previewShown) {
            dc.FillSolidRect(shown.left, shown.top, shown.Width(), shown.Height(), RGB(0, 0, 0));
            continue;
        }
        const FrameRgb& rgb = m_preview->frame();
        for (int y = 0; y < int(kFrameHeight); ++y)
            for (int x = 0; x < int(kFrameWidth); ++x) {
                const std::uint8_t* p = rgb.data() + (y * kFrameWidth + x) * 3;
                dc.FillSolidRect(shown.left + x * zoom, shown.top + y * zoom, zoom, zoom, RGB(p[0], p[1], p[2]));
            }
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
