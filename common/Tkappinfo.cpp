/*
 * Holds the version texts copied from the build's generated table; both constructors share one
 * check, so no object exists without a file version.
 */
#include "common/Tkappinfo.h"

#include "TkappinfoValues.h"

#include "base/Exception.h"

#include <utility>

namespace {
constexpr int kFileVersion = 3;

TkAppInfo::TValues GeneratedValues()
{
    TkAppInfo::TValues values;
    for (int i = 0; i < TkAppInfo::kValueCount; ++i)
        values[i] = std::u16string(TkAppInfoValues::kValues[i]);
    return values;
}
} // namespace

TkAppInfo::TkAppInfo()
    : TkAppInfo(GeneratedValues())
{
}

TkAppInfo::TkAppInfo(TValues values)
    : m_values(std::move(values))
{
    if (m_values[kFileVersion].empty())
        throw Exception(u"バージョン情報を取得できません");
}

std::u16string TkAppInfo::GetValue(int index) const
{
    // Checked before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= kValueCount)
        return {};
    return m_values[static_cast<std::size_t>(index)];
}
