// Resource IDs of Reelwright.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_REELWRIGHT_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_MOVIE_PATH 1000
#define IDC_BROWSE 1001
#define IDC_WITH_SOUND 1004

// The low four bits stay zero because Windows uses them internally in WM_SYSCOMMAND.
#define IDM_ABOUTBOX 0x0010
