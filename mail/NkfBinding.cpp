/*
 * Converts through the NKF library where it can; where it cannot, ToUnicode turns to the system's
 * conversion and DecodeMime returns an empty text that the caller must handle.
 */
#include "mail/NkfBinding.h"

#include "base/Exception.h"
#include "common/TutilityConversion.h"

namespace {
bool TakesWhole(std::string_view text)
{
    return text.find('\0') == text.npos;
}
} // namespace

std::unique_ptr<INkfBinding> TNkfBinding::Load(const TNkfSearch& search)
{
    auto nkf = std::make_unique<TNkf>(search);
    // Load reports success with 0; any other result drops the TNkf here, so the caller gets no
    // binding without its library.
    if (nkf->Load(u"NKF32.DLL") != 0)
        return nullptr;
    return std::make_unique<TNkfBinding>(std::move(nkf));
}

TNkfBinding::TNkfBinding(std::unique_ptr<TNkf> nkf)
    : m_nkf(std::move(nkf))
{
}

bool TNkfBinding::IsSupportedCodePage(int codePage) const
{
    return TNkf::IsSupportedCodePage(codePage);
}

std::u16string TNkfBinding::ToUnicode(std::string_view bytes, int codePage)
{
    if (bytes.empty())
        return {};
    if (TakesWhole(bytes)) {
        try {
            std::u16string text = m_nkf->ToUnicode(bytes, codePage);
            // nothing out of something is a failure, not a text
            if (!text.empty())
                return text;
        } catch (const Exception&) {
        }
    }
    // Reached alike after a NUL in the bytes, an Exception or an empty result; exceptions of other
    // types pass to the caller.
    return TUtility::ToUnicode(bytes, static_cast<TCodePageNumber>(codePage));
}

std::u16string TNkfBinding::DecodeMime(std::string_view headerText)
{
    if (!TakesWhole(headerText))
        return {};
    try {
        return m_nkf->DecodeMime(headerText);
    } catch (const Exception&) {
        return {};
    }
}
