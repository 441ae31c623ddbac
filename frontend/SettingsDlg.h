// CSettingsDlg: the picture and sound settings of the jobs, from the window
// menu. A preview shows one frame of the movie in the path box as the
// display will show it under the settings chosen, large and at the
// display's own size, at a moment of the movie that a slider over its
// length picks (a tenth into it at first); OK keeps the settings for every later job, in this run and the next ones.
#pragma once

#include "mfc.h"
#include "resource.h"

#include "job_preview.h"
#include "job_settings.h"

#include <memory>

class CSettingsDlg : public CDialog {
public:
    // withSound: the main dialog's "With sound", for the .mox's size the note tells.
    CSettingsDlg(const CString& moviePath, CWnd* pParent = nullptr, bool withSound = true);
    ~CSettingsDlg() override;

    enum { IDD = IDD_SETTINGS };

    // A part of the movie (a queue's row): the preview's slider spans it,
    // the frame is its first at first, and the .mox's size is the part's.
    // Before DoModal.
    void SetPart(const JobRange& part) { m_part = part; }

    // The settings as the controls show them.
    JobSettings ChosenSettings() const;
    // The frame the preview shows; null while it shows none.
    const FrameRgb* PreviewFrame() const { return m_previewShown ? &m_preview->frame() : nullptr; }
    // Where the frame is painted, in the dialog's client pixels: large, and
    // at the display's own size.
    enum class PreviewView { Large, ActualSize };
    CRect PreviewRect(PreviewView view) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnPaint();
    afx_msg void OnChoiceChanged();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnPreviewDue(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void ShowSettings(const JobSettings& settings);
    void UpdatePreview();
    void ShowNote(const CString& text);
    void ShowMomentOnSlider();
    // Where the frame lies and, once the movie's length is known, the .mox's size.
    CString FrameNote() const;

    CString m_moviePath;
    JobRange m_part;
    bool m_withSound = true;
    std::unique_ptr<JobPreview> m_preview;  // none without a movie path
    CSliderCtrl m_slider;                    // over the movie, in tenths of a second
    bool m_sliderSpansMovie = false;         // the movie's length is known and set
    bool m_previewShown = false;
    bool m_updating = false;
    bool m_changedMeanwhile = false;
};
