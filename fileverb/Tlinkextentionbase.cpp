#include "fileverb/Tlinkextentionbase.h"

#include "platform/registry/RegistryClasses.h"

void TLinkExtentionBase::CheckExt(std::u16string_view ext)
{
    // the extension becomes part of keys, desktop file names and a file-name pattern
    if (!TRegistryClasses::IsPlainExtension(ext))
        throw IllegalExtException(u"拡張子に間違いがあります。");
}
