#pragma once

#include "mail/INkfBinding.h"
#include "mail/Tnkf.h"

#include <memory>
#include <string>
#include <string_view>

// NKF32.DLL as the mail decoders use it. Text that the library cannot take whole (a NUL byte ends its
// input, and UTF-16 holds one in every ASCII character), or that it fails to convert, goes through the
// system's own conversion, so that no text is lost.
class TNkfBinding : public INkfBinding
{
public:
    // Null when the library cannot be loaded or lacks an entry point.
    static std::unique_ptr<INkfBinding> Load(const TNkfSearch& search = TNkfSearch::Default());

    explicit TNkfBinding(std::unique_ptr<TNkf> nkf);

    bool IsSupportedCodePage(int codePage) const override;
    std::u16string ToUnicode(std::string_view bytes, int codePage) override;
    // Empty when the library cannot decode the text, which sends the caller its own way.
    std::u16string DecodeMime(std::string_view headerText) override;

private:
    std::unique_ptr<TNkf> m_nkf;
};
