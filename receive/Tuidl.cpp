/*
 * Keeps, per account, a sorted list of the UIDLs already received, and moves these lists to and
 * from an ini section. SetUidl and LoadFromIni put whole lists through SortedOnce, and Add puts in
 * single UIDLs through Insert. Both order by UidlLess, on which the binary search and the removal
 * of duplicates rest.
 */
#include "receive/Tuidl.h"

#include "common/AsciiCase.h"
#include "common/CommaText.h"
#include "common/Tmeminifile.h"

#include <algorithm>

namespace {
// without regard to case first, so that the stored lists keep their order; then exactly
bool UidlLess(const std::u16string& a, const std::u16string& b)
{
    const auto folded = [](char16_t x, char16_t y) { return TAsciiCase::Upper(x) < TAsciiCase::Upper(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    // Neither way smaller means equal but for case, and the exact comparison decides: "a1", "B2",
    // "A1" sort as "A1", "a1", "B2".
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    return a < b;
}

// The list sorted, each UIDL once; a stored list comes sorted already and is only checked.
TUidl::TUidlList SortedOnce(TUidl::TUidlList list)
{
    if (!std::is_sorted(list.begin(), list.end(), UidlLess))
        std::sort(list.begin(), list.end(), UidlLess);
    // unique drops neighbours only; the exact last step of UidlLess is what brings equal UIDLs
    // together.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

void Insert(TUidl::TUidlList& list, const std::u16string& uidl)
{
    const auto at = std::lower_bound(list.begin(), list.end(), uidl, UidlLess);
    if (at == list.end() || *at != uidl)
        list.insert(at, uidl);
}
} // namespace

const TUidl::TUidlList* TUidl::GetUidl(std::u16string_view pop3Name) const
{
    // The pointer leads into the map, so it ends when the account is dropped or the map cleared.
    const auto found = m_pop3Uidl.find(std::u16string(pop3Name));
    return found == m_pop3Uidl.end() ? nullptr : &found->second;
}

void TUidl::SetUidl(const std::u16string& pop3Name, const std::vector<std::u16string>& uidls)
{
    m_pop3Uidl[pop3Name] = SortedOnce(uidls);
}

void TUidl::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    // Without this, accounts dropped by Compact would come back from their old keys at the next
    // load.
    ini.EraseSection(section);
    for (const auto& [pop3Name, list] : m_pop3Uidl)
        ini.WriteString(section, pop3Name, TCommaText::ToText(list));
}

void TUidl::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    Init();
    for (const std::u16string& key : ini.ReadSection(section))
        m_pop3Uidl[key] = SortedOnce(TCommaText::FromText(ini.ReadValue(section, key).value_or(u"")));
}

void TUidl::Add(const std::u16string& pop3Name, const std::u16string& uidl)
{
    Insert(m_pop3Uidl[pop3Name], uidl);
}

void TUidl::Compact(const std::vector<std::u16string>& pop3Names)
{
    // An empty list of names forgets every account.
    std::erase_if(m_pop3Uidl, [&](const auto& entry) {
        return std::find(pop3Names.begin(), pop3Names.end(), entry.first) == pop3Names.end();
    });
}
