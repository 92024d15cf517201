/*
 * Stores the three CSV outputs under prefixed keys of one INI section and turns them into the list
 * a run writes. Saving and loading each go through one helper per output, so a new field needs a
 * line in both helpers.
 */
#include "app/Ttirovacsvsavetype.h"

#include "common/PathInFolder.h"
#include "common/Tmeminifile.h"

namespace {
constexpr std::u16string_view kOrder = u"Order";
constexpr std::u16string_view kItem = u"Item";
constexpr std::u16string_view kCancel = u"Cancel";

void SaveOutput(TMemIniFile& ini, std::u16string_view section, std::u16string_view prefix,
                const TTirovaCsvSaveType::TSaveType& output)
{
    // The prefix keeps the outputs apart within the section: Order gives OrderPath, OrderEncoding
    // and OrderIsNew.
    const std::u16string name(prefix);
    ini.WriteString(section, name + u"Path", output.Path);
    ini.WriteInteger(section, name + u"Encoding", output.Encoding);
    ini.WriteBool(section, name + u"IsNew", output.IsNew);
}

TTirovaCsvSaveType::TSaveType LoadOutput(const TMemIniFile& ini, std::u16string_view section,
                                         std::u16string_view prefix)
{
    const std::u16string name(prefix);
    TTirovaCsvSaveType::TSaveType output;
    // A fresh output supplies the defaults, so they are defined only in TSaveType.
    output.Path = ini.ReadString(section, name + u"Path", output.Path);
    output.Encoding = ini.ReadInteger(section, name + u"Encoding", output.Encoding);
    output.IsNew = ini.ReadBool(section, name + u"IsNew", output.IsNew);
    return output;
}
} // namespace

void TTirovaCsvSaveType::SaveToIni(TMemIniFile& ini, std::u16string_view section) const
{
    SaveOutput(ini, section, kOrder, Order);
    SaveOutput(ini, section, kItem, Item);
    SaveOutput(ini, section, kCancel, Cancel);
}

TTirovaCsvSaveType TTirovaCsvSaveType::LoadFromIni(const TMemIniFile& ini, std::u16string_view section)
{
    TTirovaCsvSaveType saveType;
    saveType.Order = LoadOutput(ini, section, kOrder);
    saveType.Item = LoadOutput(ini, section, kItem);
    saveType.Cancel = LoadOutput(ini, section, kCancel);
    return saveType;
}

std::vector<TCsvOutput> TTirovaCsvSaveType::GetCsvOutputs(const std::filesystem::path& projectFolder) const
{
    std::vector<TCsvOutput> outputs;
    const auto add = [&](TCsvOutput::TKind kind, const TSaveType& output) {
        // An empty path means the output is switched off. It has to be tested before PathInFolder
        // joins the folder to it. Encoding becomes a code page here: 1 gives 65001, while 0 or a
        // stray 7 gives 0.
        if (!output.Path.empty())
            outputs.push_back(
                TCsvOutput{kind, PathInFolder(projectFolder, output.Path), output.GetCodePage(), output.IsNew});
    };
    add(TCsvOutput::TKind::ckOrder, Order);
    add(TCsvOutput::TKind::ckItem, Item);
    add(TCsvOutput::TKind::ckCancel, Cancel);
    return outputs;
}
