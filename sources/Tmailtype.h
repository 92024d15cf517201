#pragma once

#include <functional>
#include <string>
#include <vector>

// The kind of mail source, as the project file stores it.
using TMailType = int;

inline constexpr TMailType mlNone = -1;
inline constexpr TMailType mlEmlFolder = 0;
inline constexpr TMailType mlDbxFile = 1;
inline constexpr TMailType mlMboxFile = 2;
inline constexpr TMailType mlShuriken = 3; // retired: no reader, never offered
inline constexpr TMailType mlEudoraMbx = 4; // retired: no reader, never offered
inline constexpr TMailType mlTextFolder = 5;
inline constexpr TMailType mlOutlookFolder = 6;
inline constexpr TMailType mlThunderbird = 7;

// The help context and the prompt that the main window puts on its path box for a type.
struct TMailTypeGuide
{
    int HelpContext = 0;
    std::u16string Prompt;

    bool operator==(const TMailTypeGuide&) const = default;
};

// The six entries of the source list, in list order, each prefix + text + suffix.
std::vector<std::u16string> GetMailTypeNames(const std::u16string& prefix, const std::u16string& suffix);
// List position 0 to 5 to its type; any other position raises Exception "予期せぬエラー(491)".
TMailType ComboIndexToMailType(int index);
// The list position of a type; 0 for a type the list does not offer. For a retired type the warning
// text goes to showWarning (the window shows it as a warning box with OK) before 0 is returned.
int MailTypeToComboIndex(TMailType type, const std::function<void(const std::u16string& message)>& showWarning);
// The end-of-support warning of a retired type; empty for every other type.
std::u16string GetRetiredMailTypeWarning(TMailType type);
// (0, empty) for a type without a list entry.
TMailTypeGuide GetMailTypeGuide(TMailType type);
// The number stored in the project file: 0 to 7 unchanged, -1 for anything else.
int MailTypeToInt(TMailType type);
// -1 to 7 unchanged; any other number raises Exception with help context 1.
TMailType IntToMailType(int value);
