// Writes the program's resources as a resource script for windres: the
// dialog templates, the string table, the icon, the version block and the
// manifest. The templates and texts are defined once, in
// reelwright_resources.cpp; the Windows build compiles them from this script.
//
// write_rc <folder of the icon files> <manifest file>   (script on stdout)
#include "resources.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {


// UTF-16 to UTF-8, for a script read with #pragma code_page(65001).
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A quoted text of the script: a quote doubled, a backslash escaped.
std::string Quoted(const char16_t* text)
{
    std::string out = "\"";
    for (const char c : Utf8(text != nullptr ? text : u"")) {
        if (c == '"')
            out += "\"\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

std::string Quoted(const std::string& path)
{
    std::string out = "\"";
    for (const char c : path)
        out += c == '\\' ? std::string("\\\\") : c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

const char* ClassName(mfc::ControlClass windowClass)
{
    switch (windowClass) {
    case mfc::ControlClass::Button:
        return "Button";
    case mfc::ControlClass::Edit:
        return "Edit";
    case mfc::ControlClass::Static:
        return "Static";
    case mfc::ControlClass::Trackbar:
        return "msctls_trackbar32";
    }
    return "Static";
}

// The language statement: primary language in the low ten bits, sublanguage above.
void PrintLanguage(WORD language)
{
    std::printf("LANGUAGE 0x%02X, 0x%02X\n\n", language & 0x3FF, language >> 10);
}

void PrintDialog(const mfc::DialogTemplate& dialog)
{
    std::printf("%u DIALOGEX %d, %d, %d, %d\n", dialog.id, dialog.x, dialog.y, dialog.cx, dialog.cy);
    std::printf("STYLE 0x%08lX\n", static_cast<unsigned long>(dialog.style));
    if (dialog.exStyle != 0)
        std::printf("EXSTYLE 0x%08lX\n", static_cast<unsigned long>(dialog.exStyle));
    std::printf("CAPTION %s\n", Quoted(dialog.caption).c_str());
    if (dialog.style & DS_SETFONT)
        std::printf("FONT %u, %s, %u, %d, %u\n", dialog.pointSize, Quoted(dialog.fontFace).c_str(), dialog.weight,
                    dialog.italic ? 1 : 0, dialog.charSet);
    std::printf("BEGIN\n");
    for (const mfc::DialogItemTemplate& item : dialog.items) {
        // The control statement sets exactly the styles given, none implied.
        const std::string text = item.text != nullptr ? Quoted(item.text) : std::to_string(item.resourceId);
        std::printf("    CONTROL %s, %d, %s, 0x%08lX, %d, %d, %d, %d\n", text.c_str(), item.id,
                    Quoted(ClassName(item.windowClass)).c_str(), static_cast<unsigned long>(item.style), item.x,
                    item.y, item.cx, item.cy);
    }
    std::printf("END\n\n");
}

void PrintVersion(const mfc::VersionInfo& version)
{
    std::printf("1 VERSIONINFO\n");
    std::printf("FILEVERSION %u, %u, %u, %u\n", version.fileVersion[0], version.fileVersion[1],
                version.fileVersion[2], version.fileVersion[3]);
    std::printf("PRODUCTVERSION %u, %u, %u, %u\n", version.productVersion[0], version.productVersion[1],
                version.productVersion[2], version.productVersion[3]);
    std::printf("FILEFLAGSMASK 0x%lX\nFILEFLAGS 0x%lX\nFILEOS 0x%lX\nFILETYPE 0x%lX\nFILESUBTYPE 0x%lX\n",
                static_cast<unsigned long>(version.fileFlagsMask), static_cast<unsigned long>(version.fileFlags),
                static_cast<unsigned long>(version.fileOS), static_cast<unsigned long>(version.fileType),
                static_cast<unsigned long>(version.fileSubtype));
    std::printf("BEGIN\n    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK %s\n        BEGIN\n",
                Quoted(version.blockName).c_str());
    for (const mfc::VersionString& entry : version.strings)
        std::printf("            VALUE %s, %s\n", Quoted(entry.key).c_str(), Quoted(entry.value).c_str());
    std::printf("        END\n    END\n    BLOCK \"VarFileInfo\"\n    BEGIN\n");
    std::printf("        VALUE \"Translation\", 0x%X, %u\n", version.translationLanguage, version.translationCodePage);
    std::printf("    END\nEND\n\n");
}

// ":/reelwright/Reelwright.ico", the icon's place among the Qt resources,
// names the file Reelwright.ico of the icon folder.
std::string IconFile(const std::string& folder, const char* resourcePath)
{
    const std::string_view path = resourcePath;
    const std::size_t slash = path.rfind('/');
    return folder + "/" + std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_rc ICON_FOLDER MANIFEST\n");
        return 2;
    }
    const std::string iconFolder = argv[1];
    const std::string manifest = argv[2];
    const mfc::ResourceModule& module = mfc::programResources();

    std::printf("// Made by write_rc from the program's resource definitions.\n");
    std::printf("#pragma code_page(65001)\n\n");
    PrintLanguage(module.language);
    for (const mfc::IconResource& icon : module.icons)
        std::printf("%u ICON %s\n\n", icon.id, Quoted(IconFile(iconFolder, icon.path)).c_str());
    for (const mfc::DialogTemplate& dialog : module.dialogs)
        PrintDialog(dialog);
    std::printf("STRINGTABLE\nBEGIN\n");
    for (const mfc::StringResource& string : module.strings)
        std::printf("    %u, %s\n", string.id, Quoted(string.text).c_str());
    std::printf("END\n\n");
    if (module.version != nullptr)
        PrintVersion(*module.version);
    // The manifest is the one resource in English (United States).
    PrintLanguage(0x0409);
    std::printf("1 24 %s\n", Quoted(manifest).c_str());
    return 0;
}
