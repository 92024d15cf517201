#pragma once

#include "app/Tcommandlineprogram.h"
#include "app/Tsettingfilebase.h"
#include "app/Ttirovacsvsavetype.h"
#include "order/Ttirovaorderitem.h"
#include "orderdb/Tfieldoptions.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// One project: the mail side of its base, and the output side: the item-choice names, the three CSV
// outputs, the programs started after a run, the delivery-date sub-columns and the optional CSV columns.
// It is kept in one project file (".TovrenR", an INI text).
class TProject : public TSettingFileBase
{
public:
    static constexpr std::u16string_view kExtension = u".TovrenR";
    static constexpr std::u16string_view kFileTypeDescription = u"TovrenTirova版 プロジェクトファイル";

    TProject();
    ~TProject() override;

    // false unless the other is a project too
    bool Equals(const TSettingFileBase& other) const override;

    // Writes every section into the file, which keeps the encoding it had; sections of an older file that
    // are not written here go. Raises EInOutError when the file cannot be read or written, and leaves an
    // old file as it was. Then the project's relative paths are read against the file's folder.
    void SaveToFile(const std::filesystem::path& path);
    // Reads the file into the project, whose relative paths are then read against the file's folder; a
    // missing file gives the defaults. A MAILTYPE that is no mail type raises its exception and stops the
    // load there; a file that cannot be read raises EInOutError.
    void LoadFromFile(const std::filesystem::path& path);
    // Rewrites only the receive sections POP3 and UIDL of the file; the rest stays.
    virtual void SavePop3ToFile(const std::filesystem::path& path) const;
    // Erases POP3 and writes the receive settings (POP3, UIDL) into the INI file.
    virtual void WritePop3Section(TMemIniFile& ini) const;
    // What the user is to be told after the load: the stored passwords that could not be read.
    std::vector<std::u16string> GetLoadWarnings() const;
    // Whether a file (or a link to one) is there whose extension is ".TovrenR" in any case; false also
    // when the test fails.
    static bool IsProjectFile(const std::filesystem::path& path);

    std::vector<std::u16string> ItemChoices;
    TTirovaCsvSaveType CsvSaveType;
    std::vector<TCommandLineProgram> CommandLinePrograms;
    OrderItem::TTirovaOrderItem::TDeliveryDateTypes DeliveryDateTypes;
    TFieldOptions FieldOptions;
};
