#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMail;
class TMemIniFile;
class TRegEx;

// One filter rule: a test of a mail on one header, a group of headers or the body, narrowed by its child
// rules (the rule AND any child); the rules of a list are alternatives (any rule). Stored as comma text.
class TFilterRuleItem
{
public:
    // HeaderIndex: -1 a header named by HeaderName, 0 to 23 the kinds of the rule editor's header list.
    static constexpr int kNamedHeader = -1;
    static constexpr int kKindCount = 24;
    // FindType
    static constexpr int ftFound = 0;
    static constexpr int ftNotFound = 1;

    // an empty named-header rule: no header name, no text, find type 0, every flag off, no children
    TFilterRuleItem() = default;
    TFilterRuleItem(int headerIndex, std::u16string headerName, std::u16string text, int findType,
                    bool discriminateCase, bool lineHead, bool regex);

    bool operator==(const TFilterRuleItem& other) const;
    bool operator!=(const TFilterRuleItem& other) const { return !(*this == other); }

    int GetHeaderIndex() const { return m_headerIndex; }
    const std::u16string& GetHeaderName() const { return m_headerName; }
    const std::u16string& GetText() const { return m_text; }
    int GetFindType() const { return m_findType; }
    bool GetDiscriminateCase() const { return m_discriminateCase; }
    bool GetLineHead() const { return m_lineHead; }
    bool GetRegex() const { return m_regex; }
    const std::vector<TFilterRuleItem>& GetItems() const { return m_items; }
    std::vector<TFilterRuleItem>& GetItems() { return m_items; }

    // -1 to 23; the header name is emptied. Any other value changes nothing.
    void SetType(int index);
    // A named-header rule; one trailing colon is dropped.
    void SetHeaderName(std::u16string_view name);
    void SetText(std::u16string text) { m_text = std::move(text); }
    void SetFindType(int findType) { m_findType = findType; }
    void SetDiscriminateCase(bool value) { m_discriminateCase = value; }
    void SetLineHead(bool value) { m_lineHead = value; }
    void SetRegex(bool value) { m_regex = value; }

    // "From:", "[body]:", the header name with its colon ...; empty for an unknown kind
    std::u16string GetHeaderCaption() const;
    // the header caption, a blank and the text
    std::u16string GetCaption() const;

    // The rule's own test and, when it holds, at least one child (when it has any). A regular expression
    // that does not compile or meets the matching limits raises ERegularExpressionError.
    bool IsMatch(const TMail& mail) const;

    // The keyed text of the rule with its children.
    std::u16string ToString() const;
    // Reads the keyed or the older positional form into this rule, appending the children that read;
    // false when the text is no rule. A flag that is no boolean raises EConvertError.
    bool FromString(std::u16string_view text);

private:
    // The pattern is compiled on its first use within one test and then serves every header and address.
    using TCompiled = std::optional<TRegEx>;
    bool MatchOwnTest(const TMail& mail) const;
    bool MatchHeaderText(const TMail& mail, std::u16string_view header, TCompiled& compiled) const;
    bool MatchAddresses(const TMail& mail, std::u16string_view header, TCompiled& compiled) const;
    bool MatchText(std::u16string_view value, TCompiled& compiled) const;
    void ReadChild(std::u16string_view text);

    int m_headerIndex = kNamedHeader;
    std::u16string m_headerName;
    std::u16string m_text;
    int m_findType = ftFound;
    bool m_discriminateCase = false;
    bool m_lineHead = false;
    bool m_regex = false;
    std::vector<TFilterRuleItem> m_items;
};

// True when the list is empty or any rule matches; the first match ends the test.
bool MatchFilterRules(const std::vector<TFilterRuleItem>& rules, const TMail& mail);
// FILTER_RULE_COUNT and FILTER_RULE0, FILTER_RULE1 ...; keys of a longer list written before stay.
void SaveFilterRulesToIni(TMemIniFile& ini, std::u16string_view section, const std::vector<TFilterRuleItem>& rules);
// The rules of FILTER_RULE0 to FILTER_RULE<count - 1> that read; missing keys and texts that are no rule
// are passed over, so later rules move up.
std::vector<TFilterRuleItem> LoadFilterRulesFromIni(const TMemIniFile& ini, std::u16string_view section);
