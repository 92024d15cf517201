/*
 * Creates the objects of the mail model and gives their arrays comparison, copying and conversion
 * to and from address-list text. The factories return interface pointers, so a caller needs none
 * of the concrete classes. Address text is parsed and written through TMailAddressList, whose
 * items carry names and addresses to and from the pairs. A file's media type comes from a table
 * searched by extension. The functions keep no state between calls.
 */
#include "mail/EMail.h"

#include "common/TutilityText.h"
#include "mail/MailAddressList.h"
#include "mail/Tmailaddresspair.h"
#include "mail/Tmaildata.h"
#include "mail/Tmaildataattached.h"

#include <algorithm>

namespace {
// Compares the objects behind the pointers, not the pointers, so two arrays of separate but equal
// objects are equal. Two empty arrays are equal too. No element may be null, since each one
// compared is dereferenced.
template <typename TArray> bool EqualArrays(const TArray& left, const TArray& right)
{
    return std::ranges::equal(left, right, [](const auto& l, const auto& r) { return !l->NotEqual(*r); });
}

// Calls Clone on every element, because copying the vector alone would leave both arrays sharing
// the same objects. The order is kept, and no element may be null.
template <typename TArray> TArray CloneArray(const TArray& source)
{
    TArray copy;
    copy.reserve(source.size());
    for (const auto& element : source)
        copy.push_back(element->Clone());
    return copy;
}

// The extension must be lower-case and include its dot, since it is compared exactly with the
// result of LowerExtension.
struct TContentType
{
    std::u16string_view extension;
    std::u16string_view mediaType;
};

// Searched from the top, and the first match wins: a second row for the same extension would have
// no effect.
constexpr TContentType kContentTypes[] = {
    {u".txt", u"text/plain"},
    {u".csv", u"text/csv"},
    {u".xml", u"text/xml"},
    {u".htm", u"text/html"},
    {u".html", u"text/html"},
    {u".gif", u"image/gif"},
    {u".jpg", u"image/jpeg"},
    {u".jpeg", u"image/jpeg"},
    {u".png", u"image/png"},
    {u".tif", u"image/tiff"},
    {u".tiff", u"image/tiff"},
    {u".bmp", u"image/x-bmp"},
    {u".ps", u"application/postscript"},
    {u".eps", u"application/postscript"},
    {u".epsf", u"application/postscript"},
    {u".ai", u"application/postscript"},
    {u".zip", u"application/zip"},
    {u".lzh", u"application/x-lzh"},
    {u".tar", u"application/x-tar"},
    {u".gzip", u"application/x-tar"},
    {u".cpt", u"application/mac-compactpro"},
    {u".doc", u"application/msword"},
    {u".xls", u"application/vnd.ms-excel"},
    {u".ppt", u"application/vnd.ms-powerpoint"},
    {u".rtf", u"application/rtf"},
    {u".pdf", u"application/pdf"},
    {u".css", u"application/css"},
    {u".au", u"audio/basic"},
    {u".rpm", u"audio/x-pn-realaudio-plugin"},
    {u".swa", u"application/x-director"},
    {u".mp3", u"audio/mpeg"},
    {u".mp4", u"audio/mp4"},
    {u".wav", u"audio/x-wav"},
    {u".midi", u"audio/midi"},
    {u".avi", u"video/x-msvideo"},
    {u".mpeg", u"video/mpeg"},
    {u".mpg", u"video/mpeg"},
    {u".wmv", u"video/x-ms-wmv"},
    {u".flash", u"application/x-shockwave-flash"},
    {u".mmf", u"application/x-smaf"},
    {u".smaf", u"application/x-smaf"},
    {u".hdml", u"text/x-hdml"},
    {u".3gpp2", u"video/3gpp2"},
    {u".3g2", u"video/3gpp2"},
    {u".amc", u"video/3gpp2"},
    {u".kjx", u"application/x-kjx"},
    {u".3gpp", u"video/3gpp"},
    {u".3gp", u"video/3gpp"},
    {u".amr", u"video/3gpp"},
    {u".asf", u"video/3gpp"},
    {u".jam", u"application/x-jam"},
    {u".jar", u"application/java-archive"},
    {u".jad", u"text/vnd.sun.j2me.app-descriptor"},
};

// The extension with its dot, as a Windows path has it: after the last dot that follows the last folder
// or drive separator.
std::u16string LowerExtension(std::u16string_view fileName)
{
    // Searching for the dot and the separators together shows which comes last. "Photo.JPG" ends
    // the search at the dot and gives ".jpg"; in "C:\a.b\file" the last hit is a backslash, so the
    // dot in the folder name does not count and the result is empty.
    const std::size_t dot = fileName.find_last_of(u".\\/:");
    if (dot == fileName.npos || fileName[dot] != u'.')
        return {};
    std::u16string extension(fileName.substr(dot));
    // Only A to Z are lowered, which is enough for the table's ASCII extensions and does not
    // depend on the locale.
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return extension;
}
} // namespace

std::shared_ptr<IMailAddressPair> CreateMailAddressPair(std::u16string_view text)
{
    auto pair = std::make_shared<TMailAddressPair>();
    pair->SetText(text);
    return pair;
}

// Takes both parts as they are, without parsing them as address text.
std::shared_ptr<IMailAddressPair> CreateMailAddressPair(std::u16string name, std::u16string address)
{
    return std::make_shared<TMailAddressPair>(std::move(name), std::move(address));
}

// The media type is passed on as given; GetFileContentType is not called here.
std::shared_ptr<IMailDataAttached> CreateMailDataAttached(std::u16string path, std::u16string name,
                                                          std::u16string contentType)
{
    return std::make_shared<TMailDataAttached>(std::move(path), std::move(name), std::move(contentType));
}

std::shared_ptr<IMailData> CreateMailData()
{
    return std::make_shared<TMailData>();
}

bool Equal(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right)
{
    return EqualArrays(left, right);
}

bool Equal(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right)
{
    return EqualArrays(left, right);
}

namespace MailAddressPair {
std::u16string ToCommaText(const TMailAddressPairDynArray& pairs)
{
    // Going through the list gives each mailbox the quoting of MailAddressSyntax::FormatMailbox,
    // so a comma inside a name cannot be read as a separator later.
    TMailAddressList list;
    for (const auto& pair : pairs)
        list.Add(TMailAddressItem(pair->GetName(), pair->GetAddress()));
    return list.GetEMailAddresses();
}

std::u16string ToCommaText(const TMailAddressPairDynArray& pairs, std::u16string_view separator)
{
    // A lone comma takes the list form, which puts a blank after each comma. Any other separator
    // is inserted exactly as given, so ";" yields no blank.
    if (separator == u",")
        return ToCommaText(pairs);
    std::vector<std::u16string> texts;
    texts.reserve(pairs.size());
    for (const auto& pair : pairs)
        texts.push_back(pair->GetText());
    return TUtility::Join(texts, separator);
}
} // namespace MailAddressPair

namespace MailData {
// The reverse of ToText. Text without a mailbox gives an empty array.
TMailAddressPairDynArray ToMailAddressList(std::u16string_view text)
{
    TMailAddressPairDynArray pairs;
    // The list needs a name of its own: Items returns a reference into it, which has to stay valid
    // for the whole loop.
    const TMailAddressList list(text);
    for (const TMailAddressItem& item : list.Items())
        pairs.push_back(CreateMailAddressPair(item.GetName(), item.GetAddress()));
    return pairs;
}

std::u16string ToText(const TMailAddressPairDynArray& pairs)
{
    return MailAddressPair::ToCommaText(pairs);
}
} // namespace MailData

namespace MailAddressPairDynArray {
TMailAddressPairDynArray Clone(const TMailAddressPairDynArray& source)
{
    return CloneArray(source);
}
} // namespace MailAddressPairDynArray

namespace MailDataAttachedDynArray {
TMailDataAttachedDynArray Clone(const TMailDataAttachedDynArray& source)
{
    return CloneArray(source);
}
} // namespace MailDataAttachedDynArray

namespace MailDataAttached {
std::u16string GetFileContentType(std::u16string_view fileName)
{
    // Without an extension this is empty, which equals no row, so the search falls through to the
    // default below.
    const std::u16string extension = LowerExtension(fileName);
    for (const TContentType& row : kContentTypes)
        if (row.extension == extension)
            return std::u16string(row.mediaType);
    return u"application/octet-stream";
}
} // namespace MailDataAttached
