#pragma once

#include <array>
#include <string>

// The text values of the program's version information, which the build generates from the project's
// version. Indexes: 0 Comments, 1 CompanyName, 2 FileDescription, 3 FileVersion, 4 InternalName,
// 5 LegalCopyright, 6 LegalTradeMarks, 7 OriginalFilename, 8 PrivateBuild, 9 ProductName, 10 ProductVersion.
class TkAppInfo
{
public:
    static constexpr int kValueCount = 11;
    using TValues = std::array<std::u16string, kValueCount>;

    // the program's own values
    TkAppInfo();
    // Raises Exception "バージョン情報を取得できません" when the values carry no file version, that is when
    // the program was built without a version.
    explicit TkAppInfo(TValues values);

    // the value of the index; empty when the program carries none or the index is outside 0 to 10
    std::u16string GetValue(int index) const;

private:
    TValues m_values;
};
