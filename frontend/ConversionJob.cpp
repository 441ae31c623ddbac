#include "ReelwrightDlg.h"

void CReelwrightDlg::OnBnClickedConvert() {}
