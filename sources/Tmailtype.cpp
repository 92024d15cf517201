/*
 * Converts mail source types between the number in the project file, the position in the source
 * list and the texts that go with them. One table supplies names, help contexts and prompts, and
 * its row order is the list order. Retired types have no row but keep their numbers, so they pass
 * the number conversions and are caught only when a list position is asked for.
 */
#include "sources/Tmailtype.h"

#include "base/Exception.h"

#include <array>

namespace {
struct TListedType
{
    TMailType Type;
    std::u16string_view Text;
    int HelpContext;
    std::u16string_view Prompt;
};

// in list order
constexpr std::array<TListedType, 6> kListedTypes{{
    {mlEmlFolder, u"メールをコピーしたフォルダ(EMLファイル)", 38,
     u"変換するメールをコピーしたフォルダを指定してください。"},
    {mlDbxFile, u"Outlook Express 5/6のDBXファイル", 8,
     u"変換するOutlook Express 5/6のDBXファイルを指定してください。"},
    {mlMboxFile, u"Unix mbox形式のファイル", 34, u"変換するUnix mbox形式のファイルを指定してください。"},
    {mlTextFolder, u"テキストファイル", 168, u"変換するテキストファイルのあるフォルダを指定してください。"},
    {mlOutlookFolder, u"Outlookのメール", 174, u"変換するOutlookのメールのあるフォルダを指定してください。"},
    {mlThunderbird, u"Thunderbirdのメール", 186, u"変換するThunderbirdのメールファイルを指定してください。"},
}};

// where the versions that still read the retired types can be downloaded
constexpr std::u16string_view kOldVersionsUrl = u"https://www.brenlow.example/tovren/old-versions/";

// Returns a pointer into the table itself, not to a copy, because MailTypeToComboIndex works out
// the position from it.
const TListedType* FindListed(TMailType type)
{
    for (const TListedType& listed : kListedTypes) {
        if (listed.Type == type)
            return &listed;
    }
    return nullptr;
}

std::u16string_view RetiredName(TMailType type)
{
    switch (type) {
    case mlShuriken:
        return u"Shuriken/Shuriken Pro形式のファイル";
    case mlEudoraMbx:
        return u"Eudoraのmbxファイル";
    default:
        // The empty name tells GetRetiredMailTypeWarning that the type is not retired.
        return {};
    }
}
} // namespace

std::vector<std::u16string> GetMailTypeNames(const std::u16string& prefix, const std::u16string& suffix)
{
    std::vector<std::u16string> names;
    names.reserve(kListedTypes.size());
    for (const TListedType& listed : kListedTypes)
        names.push_back(prefix + std::u16string(listed.Text) + suffix);
    return names;
}

TMailType ComboIndexToMailType(int index)
{
    if (index < 0 || index >= static_cast<int>(kListedTypes.size()))
        throw Exception(u"予期せぬエラー(491)");
    // Position and type number part ways after the first three rows: position 3 gives
    // mlTextFolder, which is 5.
    return kListedTypes[static_cast<std::size_t>(index)].Type;
}

int MailTypeToComboIndex(TMailType type, const std::function<void(const std::u16string& message)>& showWarning)
{
    // The distance from the first row is the position: mlThunderbird, type 7, is in the last row
    // and gives 5.
    if (const TListedType* listed = FindListed(type))
        return static_cast<int>(listed - kListedTypes.data());
    // With an empty showWarning a retired type falls back to 0 silently, as mlNone does.
    if (const std::u16string warning = GetRetiredMailTypeWarning(type); !warning.empty() && showWarning)
        showWarning(warning);
    return 0;
}

std::u16string GetRetiredMailTypeWarning(TMailType type)
{
    const std::u16string_view name = RetiredName(type);
    if (name.empty())
        return {};
    return std::u16string(name)
        + u"のサポートは終了しました。\n必要であれば、旧バージョンをご利用ください。\n\n"
          u"旧バージョンはホームページからダウンロードできます。\n"
        + std::u16string(kOldVersionsUrl);
}

TMailTypeGuide GetMailTypeGuide(TMailType type)
{
    if (const TListedType* listed = FindListed(type))
        return {listed->HelpContext, std::u16string(listed->Prompt)};
    return {};
}

int MailTypeToInt(TMailType type)
{
    // The range includes the retired 3 and 4, so saving does not lose them.
    return type >= mlEmlFolder && type <= mlThunderbird ? type : mlNone;
}

TMailType IntToMailType(int value)
{
    // mlNone is accepted, so every result of MailTypeToInt can be read back.
    if (value < mlNone || value > mlThunderbird)
        throw Exception(u"メールの処理方法が不正です。\nこのエラーはバグです。\n作者まで連絡していただけると喜びます。",
                        1);
    return value;
}
