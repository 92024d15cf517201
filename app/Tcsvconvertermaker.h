#pragma once

#include "app/Tconvertaftertask.h"
#include "app/Tcsvconverter.h"
#include "app/Tloadmailcondition.h"
#include "orderdb/Tfieldoptions.h"
#include "sources/Tmailtype.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBasicMailParser;

// The settings of one conversion run: filled and checked on the GUI thread, then handed to the thread
// that runs the conversion, which builds the mail source and the converter from it once. It keeps no
// reference to anything it built.
class TCSVConverterMaker
{
public:
    using TDeliveryDateTypes = TCSVConverter::TDeliveryDateTypes;

    void SetSource(TMailType type, std::u16string path);
    // the folder that a relative source path and move folder are read against (the project file's)
    void SetProjectFolder(std::filesystem::path folder) { m_projectFolder = std::move(folder); }
    void SetLoadCondition(const TLoadMailCondition& condition) { m_condition = condition; }
    // not called for a run without end-of-run handling
    void SetAfterTask(TAfterTaskType type, std::u16string folder);
    void SetItemChoices(const std::vector<std::u16string>& itemChoices) { m_itemChoices = itemChoices; }
    void SetFieldOptions(const TFieldOptions& fieldOptions, const TDeliveryDateTypes& deliveryDateTypes);

    // Raises Exception, with its help context, when the settings cannot make a run: a source that is not
    // there (an EML folder is created with its parents), no mail type, or a move into a folder that is
    // not there.
    void Validate() const;
    // A new mail source for the type and path; raises Exception for a retired or unknown type.
    std::unique_ptr<TBasicMailParser> CreateParser() const;
    // A new converter over a new mail source, with copies of the settings. The endings of runs that ended
    // before theirs are finished first (TEndingJournal::CompleteLeftOver), which may raise.
    std::unique_ptr<TCSVConverter> CreateConverter() const;

    TMailType GetMailType() const { return m_mailType; }
    // as the run reads it: a relative path taken inside the project's folder (an Outlook folder as given)
    std::u16string GetSourcePath() const;

private:
    void ValidateSource() const;
    std::u16string GetAfterTaskFolder() const;

    std::filesystem::path m_projectFolder;
    std::u16string m_sourcePath;
    TMailType m_mailType = mlNone;
    std::optional<TLoadMailCondition> m_condition;
    TAfterTaskType m_afterTaskType = attNone;
    std::u16string m_afterTaskFolder;
    // nothing sets it, so attachments are never saved
    std::u16string m_attachmentFolder;
    std::vector<std::u16string> m_itemChoices;
    TDeliveryDateTypes m_deliveryDateTypes;
    TFieldOptions m_fieldOptions;
};
