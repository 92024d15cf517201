#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// The memory of received mails: for each account key (user name, "@", host; compared exactly) the UIDLs
// received from it. A list is sorted without regard to case and holds each UIDL once; UIDLs compare
// exactly, as POP3 servers tell mails apart by case too, and stay as the server wrote them.
class TUidl
{
public:
    using TUidlList = std::vector<std::u16string>;
    using TPop3Uidl = std::map<std::u16string, TUidlList>;

    // the account's list, or none
    const TUidlList* GetUidl(std::u16string_view pop3Name) const;
    const TPop3Uidl& GetUidl() const { return m_pop3Uidl; }
    // Replaces the account's list (or adds the account) with the UIDLs, sorted, each once.
    void SetUidl(const std::u16string& pop3Name, const std::vector<std::u16string>& uidls);
    void Init() { m_pop3Uidl.clear(); }
    void Assign(const TUidl& source) { m_pop3Uidl = source.m_pop3Uidl; }
    // the same accounts with the same UIDLs in the same order
    bool Equals(const TUidl& other) const { return m_pop3Uidl == other.m_pop3Uidl; }
    // One key per account, its value the comma text of its UIDLs; the section is erased first.
    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // Every key of the section is an account.
    void LoadFromIni(const TMemIniFile& ini, std::u16string_view section);
    void Add(const std::u16string& pop3Name, const std::u16string& uidl);
    // forgets every account whose key is not listed
    void Compact(const std::vector<std::u16string>& pop3Names);

private:
    TPop3Uidl m_pop3Uidl;
};
