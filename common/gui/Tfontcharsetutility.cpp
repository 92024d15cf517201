/*
 * Names a charset number by refining the answer: first the number as text, then the identifier
 * from the table, then Qt's name for the writing system if a font for it is installed. Each step
 * overwrites Name, which keeps the last result after the call.
 */
#include "common/gui/Tfontcharsetutility.h"

#include "base/Utf.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {
struct TCharset
{
    std::uint8_t number;
    const char16_t* identifier;
    // Any marks a charset that stands for no single script; such an entry keeps its identifier.
    QFontDatabase::WritingSystem writingSystem;
};

// Charsets can share a writing system, as 129 and 130 share Korean, so a returned name does not
// always lead back to one number.
const TCharset kCharsets[] = {
    {0, u"ANSI_CHARSET", QFontDatabase::Latin},
    {1, u"DEFAULT_CHARSET", QFontDatabase::Any},
    {2, u"SYMBOL_CHARSET", QFontDatabase::Symbol},
    {77, u"MAC_CHARSET", QFontDatabase::Any},
    {128, u"SHIFTJIS_CHARSET", QFontDatabase::Japanese},
    {129, u"HANGEUL_CHARSET", QFontDatabase::Korean},
    {130, u"JOHAB_CHARSET", QFontDatabase::Korean},
    {134, u"GB2312_CHARSET", QFontDatabase::SimplifiedChinese},
    {136, u"CHINESEBIG5_CHARSET", QFontDatabase::TraditionalChinese},
    {161, u"GREEK_CHARSET", QFontDatabase::Greek},
    {162, u"TURKISH_CHARSET", QFontDatabase::Latin},
    {163, u"VIETNAMESE_CHARSET", QFontDatabase::Vietnamese},
    {177, u"HEBREW_CHARSET", QFontDatabase::Hebrew},
    {178, u"ARABIC_CHARSET", QFontDatabase::Arabic},
    {186, u"BALTIC_CHARSET", QFontDatabase::Latin},
    {204, u"RUSSIAN_CHARSET", QFontDatabase::Cyrillic},
    {222, u"THAI_CHARSET", QFontDatabase::Thai},
    {238, u"EASTEUROPE_CHARSET", QFontDatabase::Latin},
    {255, u"OEM_CHARSET", QFontDatabase::Any},
};
} // namespace

// For example, 200 has no entry and gives "200", and 1 gives "DEFAULT_CHARSET". 128 gives Qt's
// name for Japanese when a font supports it, else "SHIFTJIS_CHARSET".
std::u16string TFontCharsetUtility::GetName(std::uint8_t charset)
{
    Name = Utf8ToUtf16(std::to_string(charset));
    for (const TCharset& entry : kCharsets) {
        if (entry.number != charset)
            continue;
        Name = entry.identifier;
        // the font list needs the application's connection to the screen
        if (entry.writingSystem != QFontDatabase::Any && qGuiApp != nullptr
            && !QFontDatabase::families(entry.writingSystem).isEmpty())
            Name = QFontDatabase::writingSystemName(entry.writingSystem).toStdU16String();
    }
    return Name;
}
