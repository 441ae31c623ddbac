// The program's resources as data: dialog templates, the string table, icons
// and the version block. The program defines them once (mfc::programResources);
// the layer looks them up by ID as Windows does in a module's resources.
#pragma once

#include "wintypes.h"

#include <span>

namespace mfc {

// The predefined window classes of dialog controls; the style picks the kind
// within a class (push button, check box, text, icon). Trackbar is the
// common control "msctls_trackbar32".
enum class ControlClass { Button, Edit, Static, Trackbar };

struct DialogItemTemplate {
    ControlClass windowClass;
    int id;
    const char16_t* text;  // the text, or null when resourceId names the picture
    UINT resourceId;       // the icon of an SS_ICON static, else 0
    short x, y, cx, cy;    // dialog units
    DWORD style;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
    const char16_t* caption;
    const char16_t* fontFace;
    WORD pointSize;
    WORD weight;
    bool italic;
    BYTE charSet;
    std::span<const DialogItemTemplate> items; // template order, also the tab order
};

struct StringResource {
    UINT id;
    const char16_t* text;
};

// An icon resource: the bytes of a .ico file in the program's Qt resources.
struct IconResource {
    UINT id;
    const char* path;
};

struct VersionString {
    const char16_t* key;
    const char16_t* value;
};

struct VersionInfo {
    WORD fileVersion[4];
    WORD productVersion[4];
    DWORD fileFlagsMask;
    DWORD fileFlags;
    DWORD fileOS;
    DWORD fileType;
    DWORD fileSubtype;
    const char16_t* blockName;
    std::span<const VersionString> strings;
    WORD translationLanguage;
    WORD translationCodePage;
};

struct ResourceModule {
    WORD language;
    std::span<const DialogTemplate> dialogs;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
    const VersionInfo* version;
};

// Defined by the program's resource data.
const ResourceModule& programResources();

const DialogTemplate* findDialogTemplate(UINT id);
const char16_t* findString(UINT id);

} // namespace mfc

constexpr DWORD VOS__WINDOWS32 = 0x4;
constexpr DWORD VFT_APP = 0x1;
