/*
 * Decides whether a mail's date falls inside a stored condition, and keeps that condition in an
 * INI section. The factory functions set the kind together with the fields that kind uses;
 * GetLowerBound and GetUpperBound turn them into two limits, and IsMatch compares in whole
 * milliseconds. Relative kinds ask the clock each time, so the same object can answer differently
 * later. Dates are day counts with the time as a fraction, and below zero that fraction still runs
 * forward from midnight, which the helpers allow for.
 */
#include "app/Tloadmailcondition.h"

#include "base/Exception.h"
#include "common/Tmeminifile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
constexpr std::u16string_view kIsCheckDateKey = u"IsCheckDate";
constexpr std::u16string_view kLoadDateTypeKey = u"LoadDateType";
constexpr std::u16string_view kLoadDateValueKey = u"LoadDateValue";
constexpr std::u16string_view kLoadDateValueTypeKey = u"LoadDateValueType";
constexpr std::u16string_view kLoadDateFromKey = u"LoadDateFrom";
// The leading F belongs to the stored key; changing it would lose the end date of existing files.
constexpr std::u16string_view kLoadDateToKey = u"FLoadDateTo";
constexpr std::int64_t kLastMSecOfDay = kMSecsPerDay - 1;

// Milliseconds since 1899-12-30 00:00; before that day the fraction still counts forward from midnight.
std::int64_t ToMSecs(TDateTime value)
{
    const double day = std::trunc(value);
    // The fraction is added for negative days as well: 1.25 gives 86400000 + 21600000 = 108000000,
    // and -1.25 gives -86400000 + 21600000 = -64800000. Rounding absorbs the small errors of the
    // floating-point fraction.
    return static_cast<std::int64_t>(day) * kMSecsPerDay
        + static_cast<std::int64_t>(std::llround(std::fabs(value - day) * kMSecsPerDay));
}

TDateTime StartOfDay(TDateTime value)
{
    // Truncation is right on both sides of zero: -2.25 is 6:00 on day -2, where rounding down
    // would give day -3.
    return std::trunc(value);
}

TDateTime EndOfDay(TDateTime value)
{
    const double day = std::trunc(value);
    const double time = static_cast<double>(kLastMSecOfDay) / kMSecsPerDay;
    // Before day zero a later time is a larger fraction away from zero, so the last millisecond of
    // day -2 is about -2.99999999.
    return day < 0 ? day - time : day + time;
}

// The date-times of the file in the form a Japanese system writes them: "2013/12/11 15:00:00", the
// time left out at midnight.
std::u16string DateTimeToText(TDateTime value)
{
    const std::u16string date = FormatDateTime(u"yyyy/mm/dd", value);
    const std::int64_t msecs = ToMSecs(value) % kMSecsPerDay;
    // Seconds are the finest unit written, so milliseconds do not survive saving and loading.
    return msecs == 0 ? date : date + u" " + FormatDateTime(u"h:nn:ss", value);
}

TDateTime ReadDateTime(const TMemIniFile& ini, std::u16string_view section, std::u16string_view key, TDateTime def)
{
    TDateTime value = 0;
    // Text that does not parse gives def and raises nothing.
    return TryStrToDateTime(ini.ReadString(section, key, u""), value) ? value : def;
}
} // namespace

TLoadDateValueType IntToLoadDateValueType(int value)
{
    return value >= ldvDays && value <= ldvMinutes ? value : ldvNone;
}

TLoadMailCondition::TLoadMailCondition(std::vector<TFilterRuleItem> filterRules)
    : m_filterRules(std::move(filterRules))
{
}

TLoadMailCondition TLoadMailCondition::Recent(int value, int valueType, std::vector<TFilterRuleItem> filterRules)
{
    TLoadMailCondition condition(std::move(filterRules));
    condition.m_loadDateType = ldtRecent;
    condition.m_loadDateValue = value;
    condition.m_loadDateValueType = valueType;
    return condition;
}

TLoadMailCondition TLoadMailCondition::Period(TDateTime a, TDateTime b, std::vector<TFilterRuleItem> filterRules)
{
    TLoadMailCondition condition(std::move(filterRules));
    condition.m_loadDateType = ldtPeriod;
    // The order of the arguments does not matter: the 20th and the 10th give a period from the
    // 10th to the 20th.
    condition.m_loadDateFrom = std::min(a, b);
    condition.m_loadDateTo = std::max(a, b);
    return condition;
}

TLoadMailCondition TLoadMailCondition::SingleDate(TDateTime date, TLoadDateType kind,
                                                  std::vector<TFilterRuleItem> filterRules)
{
    // The test relies on the four single-date kinds having the adjoining numbers 3 to 6.
    if (kind < ldtDay || kind > ldtContinue)
        throw EArgumentException(u"LoadDateTypeが間違いです。");
    TLoadMailCondition condition(std::move(filterRules));
    condition.m_loadDateType = kind;
    condition.m_loadDateFrom = date;
    return condition;
}

bool TLoadMailCondition::IsMatch(TDateTime date) const
{
    // The date-check flag is not looked at here; a caller that respects it has to ask
    // GetIsCheckDate.
    const std::int64_t lower = ToMSecs(GetLowerBound());
    const std::int64_t upper = ToMSecs(GetUpperBound());
    const std::int64_t value = ToMSecs(date);
    if (m_loadDateType == ldtContinue)
        return lower < value && value <= upper;
    return lower <= value && value <= upper;
}

TDateTime TLoadMailCondition::GetLowerBound() const
{
    switch (m_loadDateType) {
    case ldtToday:
        return StartOfDay(Now());
    case ldtRecent:
        switch (m_loadDateValueType) {
        case ldvDays:
            // Days count from midnight, hours and minutes from the present moment. At 15:00 on the
            // 10th, 3 days reach back to 0:00 on the 7th, but 3 hours to 12:00 on the 10th.
            return StartOfDay(Now()) - m_loadDateValue;
        case ldvHours:
            return Now() - m_loadDateValue / 24.0;
        case ldvMinutes:
            return Now() - m_loadDateValue / (24.0 * 60.0);
        default:
            throw Exception(u"条件が「最近」のときの引数が無効です");
        }
    case ldtDay:
        return StartOfDay(m_loadDateFrom);
    case ldtBefore:
        // Day zero is 1899-12-30, so a mail dated before it does not match.
        return 0;
    default:
        // Period, after and continue start at the stored date itself, time included.
        return m_loadDateFrom;
    }
}

TDateTime TLoadMailCondition::GetUpperBound() const
{
    switch (m_loadDateType) {
    case ldtToday:
    case ldtRecent:
    case ldtAfter:
    case ldtContinue:
        // Open towards the future, so a mail dated later than the clock still matches.
        return MaxDateTime();
    case ldtDay:
        return EndOfDay(m_loadDateFrom);
    case ldtBefore:
        return m_loadDateFrom;
    default:
        // Only a period comes here, the one kind that uses the second date.
        return m_loadDateTo;
    }
}

void TLoadMailCondition::SetClock(std::shared_ptr<const IClock> clock)
{
    // Null selects the system clock, because Now uses the pointer without a test.
    m_clock = clock ? std::move(clock) : GetSystemClock();
}

bool TLoadMailCondition::operator==(const TLoadMailCondition& other) const
{
    // Fields that the current kind does not use are compared too, so two conditions that match the
    // same mails can still be unequal.
    return m_isCheckDate == other.m_isCheckDate && m_loadDateType == other.m_loadDateType
        && m_loadDateValueType == other.m_loadDateValueType && m_loadDateValue == other.m_loadDateValue
        && ToMSecs(m_loadDateFrom) == ToMSecs(other.m_loadDateFrom)
        && ToMSecs(m_loadDateTo) == ToMSecs(other.m_loadDateTo) && m_filterRules == other.m_filterRules;
}

void TLoadMailCondition::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    // Every field is written whatever the kind; loading then reads only those that the kind needs.
    ini.WriteInteger(section, kIsCheckDateKey, m_isCheckDate ? 1 : 0);
    ini.WriteInteger(section, kLoadDateTypeKey, m_loadDateType);
    ini.WriteInteger(section, kLoadDateValueKey, m_loadDateValue);
    ini.WriteInteger(section, kLoadDateValueTypeKey, m_loadDateValueType);
    ini.WriteString(section, kLoadDateFromKey, DateTimeToText(m_loadDateFrom));
    ini.WriteString(section, kLoadDateToKey, DateTimeToText(m_loadDateTo));
    SaveFilterRulesToIni(ini, section, m_filterRules);
}

TLoadMailCondition TLoadMailCondition::LoadFromIni(const TMemIniFile& ini, std::u16string_view section,
                                                   std::shared_ptr<const IClock> clock)
{
    if (!clock)
        clock = GetSystemClock();
    const TLoadDateType kind = ini.ReadInteger(section, kLoadDateTypeKey, ldtToday);
    std::vector<TFilterRuleItem> rules = LoadFilterRulesFromIni(ini, section);
    // Taken from the clock passed in, as the default for a date that is missing or unreadable.
    const TDateTime today = StartOfDay(clock->Now());

    TLoadMailCondition condition;
    if (kind == ldtRecent) {
        condition = Recent(ini.ReadInteger(section, kLoadDateValueKey, 1),
                           ini.ReadInteger(section, kLoadDateValueTypeKey, ldvDays), std::move(rules));
    } else if (kind == ldtPeriod) {
        const TDateTime to = ReadDateTime(ini, section, kLoadDateToKey, today);
        const TDateTime from = ReadDateTime(ini, section, kLoadDateFromKey, today);
        condition = Period(from, to, std::move(rules));
    } else if (kind >= ldtDay && kind <= ldtContinue) {
        condition = SingleDate(ReadDateTime(ini, section, kLoadDateFromKey, today), kind, std::move(rules));
    } else {
        // Kind 0 and any unknown number end up here, and the constructor sets ldtToday.
        condition = TLoadMailCondition(std::move(rules));
    }
    // Set last, because each assignment above replaces the whole object, including its flag and
    // clock.
    condition.m_isCheckDate = ini.ReadInteger(section, kIsCheckDateKey, 0) != 0;
    condition.m_clock = std::move(clock);
    return condition;
}

TDateTime TLoadMailCondition::MaxDateTime()
{
    // Worked out on the first call and kept for later ones.
    static const TDateTime latest = EncodeDateTime(9999, 12, 31, 23, 59, 59, 999);
    return latest;
}

TDateTime TLoadMailCondition::Now() const
{
    return m_clock->Now();
}
