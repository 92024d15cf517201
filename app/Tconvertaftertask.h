#pragma once

#include "app/Iconvertaftertask.h"

#include <string>
#include <vector>

// The kind of end-of-run handling, as the project stores it.
using TAfterTaskType = int;

inline constexpr TAfterTaskType attNone = -1;
inline constexpr TAfterTaskType attMoveToFolder = 0;
inline constexpr TAfterTaskType attRecycleBin = 1;
inline constexpr TAfterTaskType attDelete = 2;

// 1 and 2 unchanged, anything else attMoveToFolder.
TAfterTaskType IntToAfterTaskType(int value);

// Moves the converted mail files into a folder, to the desktop's trash, or deletes them. A file that
// fails is reported and the next one is handled; a move never replaces a file of the same name.
class TConvertAfterTask : public IConvertAfterTask
{
public:
    TConvertAfterTask(TAfterTaskType type, std::u16string folder);

    bool Execute(const TConvertAfterTaskArgs& args) override;
    // Raises Exception (empty message) for a type other than 0 to 2.
    std::u16string GetDescription() const override;
    std::u16string GetErrorText() const override;
    // the same type and exactly the same folder text
    bool operator==(const IConvertAfterTask& other) const override;

    TAfterTaskType GetType() const { return m_type; }
    const std::u16string& GetFolder() const { return m_folder; }

private:
    bool MoveToFolder(const std::u16string& path) const;

    TAfterTaskType m_type;
    std::u16string m_folder;
    std::vector<std::u16string> m_errors;
};
