#pragma once

#include "app/IClock.h"
#include "common/DateTime.h"
#include "receive/Tfilterruleitem.h"

#include <memory>
#include <string_view>
#include <vector>

class TMemIniFile;

// The kind of date condition, as the project stores it.
using TLoadDateType = int;
inline constexpr TLoadDateType ldtToday = 0; // "今日": today or later
inline constexpr TLoadDateType ldtRecent = 1; // "最近": within the last days, hours or minutes, or later
inline constexpr TLoadDateType ldtPeriod = 2; // "期間": from LoadDateFrom to LoadDateTo
inline constexpr TLoadDateType ldtDay = 3; // "その日": on the day of LoadDateFrom
inline constexpr TLoadDateType ldtAfter = 4; // "以降": at LoadDateFrom or later
inline constexpr TLoadDateType ldtBefore = 5; // "以前": at LoadDateFrom or earlier
inline constexpr TLoadDateType ldtContinue = 6; // "前回の続き": strictly after LoadDateFrom

// The unit of a recent span.
using TLoadDateValueType = int;
inline constexpr TLoadDateValueType ldvNone = -1;
inline constexpr TLoadDateValueType ldvDays = 0;
inline constexpr TLoadDateValueType ldvHours = 1;
inline constexpr TLoadDateValueType ldvMinutes = 2;

// 0, 1 and 2 unchanged, anything else ldvNone.
TLoadDateValueType IntToLoadDateValueType(int value);

// Which mails a conversion takes, by the date of the mail, and the filter rules stored with it. A value
// class; the bounds are worked out from the clock at each question.
class TLoadMailCondition
{
public:
    // ldtToday; the date test is off in every new condition until SetIsCheckDate.
    explicit TLoadMailCondition(std::vector<TFilterRuleItem> filterRules = {});
    // ldtRecent; any value type is taken (a bad one fails when the bounds are asked for).
    static TLoadMailCondition Recent(int value, int valueType, std::vector<TFilterRuleItem> filterRules = {});
    // ldtPeriod, the earlier date first.
    static TLoadMailCondition Period(TDateTime a, TDateTime b, std::vector<TFilterRuleItem> filterRules = {});
    // ldtDay, ldtAfter, ldtBefore or ldtContinue; any other kind raises EArgumentException.
    static TLoadMailCondition SingleDate(TDateTime date, TLoadDateType kind,
                                         std::vector<TFilterRuleItem> filterRules = {});

    // Whether the mail date lies inside the condition, to the millisecond. A recent condition with a bad
    // value type raises Exception.
    bool IsMatch(TDateTime date) const;
    TDateTime GetLowerBound() const;
    TDateTime GetUpperBound() const;

    bool GetIsCheckDate() const { return m_isCheckDate; }
    void SetIsCheckDate(bool value) { m_isCheckDate = value; }
    TLoadDateType GetLoadDateType() const { return m_loadDateType; }
    TDateTime GetLoadDateFrom() const { return m_loadDateFrom; }
    TDateTime GetLoadDateTo() const { return m_loadDateTo; }
    TLoadDateValueType GetLoadDateValueType() const { return m_loadDateValueType; }
    int GetLoadDateValue() const { return m_loadDateValue; }
    const std::vector<TFilterRuleItem>& GetFilterRules() const { return m_filterRules; }

    // The clock stays with copies; it is not part of the value.
    void SetClock(std::shared_ptr<const IClock> clock);

    // Dates agree to the millisecond; the clock is not compared.
    bool operator==(const TLoadMailCondition& other) const;
    bool operator!=(const TLoadMailCondition& other) const { return !(*this == other); }

    void SaveToIni(TMemIniFile& ini, std::u16string_view section) const;
    // Never fails on bad values: an unknown kind gives ldtToday, an unreadable date its default.
    static TLoadMailCondition LoadFromIni(const TMemIniFile& ini, std::u16string_view section,
                                          std::shared_ptr<const IClock> clock = GetSystemClock());

    // The latest date-time, 9999-12-31 23:59:59.999.
    static TDateTime MaxDateTime();

private:
    TDateTime Now() const;

    bool m_isCheckDate = false;
    TLoadDateType m_loadDateType = ldtToday;
    TDateTime m_loadDateFrom = 0;
    TDateTime m_loadDateTo = 0;
    TLoadDateValueType m_loadDateValueType = ldvNone;
    int m_loadDateValue = 0;
    std::vector<TFilterRuleItem> m_filterRules;
    std::shared_ptr<const IClock> m_clock = GetSystemClock();
};
