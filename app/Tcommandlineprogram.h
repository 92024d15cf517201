#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// One program that a project starts after a conversion: its path, its arguments as one text, the state
// of its window, and how long to wait for it. A value class, stored as one comma-text item.
class TCommandLineProgram
{
public:
    // CmdShow: 0 shown and activated, 1 shown without activating, 2 minimised.
    // WaitType: 0 until the program ends, 1 a set time, 2 no wait. WaitTimeType: 0 seconds, 1 minutes.
    TCommandLineProgram(std::u16string program = {}, std::u16string args = {}, int cmdShow = 0, int waitType = 0,
                        int waitTimeNumber = 1, int waitTimeType = 0);

    bool operator==(const TCommandLineProgram&) const = default;

    const std::u16string& GetProgram() const { return m_program; }
    const std::u16string& GetArgs() const { return m_args; }
    int GetCmdShowIndex() const { return m_cmdShow; }
    int GetWaitType() const { return m_waitType; }
    int GetWaitTimeNumber() const { return m_waitTimeNumber; }
    int GetWaitTimeType() const { return m_waitTimeType; }
    // the show-window value of the window state (IndexToCmdShow)
    int GetCmdShow() const;
    // The program as a project in the folder starts it: one named with a relative folder taken inside the
    // folder; a bare name, looked up on the search path, and an absolute path as they are.
    TCommandLineProgram InFolder(const std::filesystem::path& folder) const;

    // Program, Args and the four numbers in decimal.
    std::u16string ToCommaText() const;
    // Missing items give empty texts and 0; the numbers then go through the constructor's ranges.
    static TCommandLineProgram FromCommaText(std::u16string_view text);

private:
    std::u16string m_program;
    std::u16string m_args;
    int m_cmdShow;
    int m_waitType;
    int m_waitTimeNumber;
    int m_waitTimeType;
};

// The show-window values: 0 SW_SHOWNORMAL (1), 1 SW_SHOWNOACTIVATE (4), 2 SW_SHOWMINNOACTIVE (7).
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
int IndexToCmdShow(int index);
// Wait type 0: -1 (until the end); wait type 1: the time in seconds (minutes × 60), 0 for an unknown
// unit; any other wait type 0 (no wait).
int WaitTimeToSeconds(int waitType, int waitTime, int waitUnit);
