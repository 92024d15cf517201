// One conversion run as the conversion worker drives it (TCSVConverter over the source, GetCount, Start,
// ConvertAllMails, Finish, SaveCsvFiles), writing order.csv, item.csv and cancel.csv into the output
// folder, and log.txt: the count, the run log, the failures of the CSV files, the record counts and the
// mail files converted. A failure that ends the run goes into log.txt too, so that two builds are compared
// on it as well.
//   csv_run eml|mbox|dbx|text|thunderbird SOURCE OUT [-c CODEPAGE[,...]] [-a] [-d on|off] [-t THREADS]
//           [-i CHOICE,...] [-f OPTION,...] [-s DATE,...]
// -c: the code page of the three files, 0 (ANSI) or 65001 (UTF-8), default 0, or one for each
// (order,item,cancel); -a: append to the files
// (default: new files); -d: the date condition, the mails of January 2024 (default on); -t: read-ahead
// threads (default: the converter's own); -i: the item choices (default 色,サイズ); -f: the field
// options as numbers (default 1,2); -s: the delivery-date types as numbers (default 0,1,2). Use "-" for
// an empty list. scripts/compare-csv.sh runs it from two builds and compares what they wrote; it keeps
// to the converter's public face so that the same file builds at older commits.
#include "app/ConvertAllMails.h"
#include "app/Tcsvconverter.h"
#include "app/Tcsvconvertermaker.h"
#include "app/Tloadmailcondition.h"
#include "sources/Tbasicmailparser.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// the program's arguments and file names are UTF-8, as the converter's paths are UTF-16
std::u16string Wide(const std::string& text)
{
    return fs::path(text).u16string();
}

std::string Narrow(const std::u16string& text)
{
    try {
        return fs::path(text).string();
    } catch (const std::exception&) {
        return "(not UTF-16)";
    }
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> items;
    if (text == "-")
        return items;
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

struct TSettings
{
    TMailType type = mlNone;
    std::string source;
    fs::path out;
    // of the order, item and cancellation file
    std::vector<TCodePageNumber> codePages{0, 0, 0};
    bool append = false;
    bool checkDate = true;
    int threads = -1;
    std::vector<std::u16string> choices{u"色", u"サイズ"};
    TFieldOptions fieldOptions{{TFieldOptions::foWrapping, TFieldOptions::foDeliveryCost}};
    TCSVConverter::TDeliveryDateTypes deliveryDates{OrderItem::TTirovaOrderItem::ddtDay,
                                                    OrderItem::TTirovaOrderItem::ddtTime,
                                                    OrderItem::TTirovaOrderItem::ddtNote};
};

bool Parse(int argc, char** argv, TSettings& settings)
{
    static const std::map<std::string, TMailType> types{{"eml", mlEmlFolder},
                                                        {"mbox", mlMboxFile},
                                                        {"dbx", mlDbxFile},
                                                        {"text", mlTextFolder},
                                                        {"thunderbird", mlThunderbird}};
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-a") {
            settings.append = true;
        } else if (arg.size() == 2 && arg[0] == '-' && hasValue) {
            const std::string value = argv[++i];
            switch (arg[1]) {
            case 'c':
                settings.codePages.clear();
                for (const std::string& page : Split(value))
                    settings.codePages.push_back(static_cast<TCodePageNumber>(std::stoi(page)));
                if (settings.codePages.size() == 1)
                    settings.codePages.resize(3, settings.codePages.front());
                if (settings.codePages.size() != 3)
                    return false;
                break;
            case 'd':
                settings.checkDate = value == "on";
                break;
            case 't':
                settings.threads = std::stoi(value);
                break;
            case 'i':
                settings.choices.clear();
                for (const std::string& choice : Split(value))
                    settings.choices.push_back(Wide(choice));
                break;
            case 'f':
                settings.fieldOptions = TFieldOptions();
                for (const std::string& option : Split(value))
                    settings.fieldOptions.Add(static_cast<TFieldOptions::TFieldOption>(std::stoi(option)));
                break;
            case 's':
                settings.deliveryDates.clear();
                for (const std::string& type : Split(value))
                    settings.deliveryDates.insert(
                        static_cast<OrderItem::TTirovaOrderItem::TDeliveryDateType>(std::stoi(type)));
                break;
            default:
                return false;
            }
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || !types.contains(positional[0]))
        return false;
    settings.type = types.at(positional[0]);
    settings.source = positional[1];
    settings.out = positional[2];
    return true;
}

void Run(const TSettings& settings, std::ofstream& log)
{
    TCSVConverterMaker maker;
    maker.SetSource(settings.type, Wide(settings.source));
    TCSVConverter converter(maker.CreateParser(), u"");
    if (settings.threads >= 0)
        converter.SetReadAheadThreads(settings.threads);
    TLoadMailCondition condition
        = TLoadMailCondition::Period(EncodeDateTime(2024, 1, 1), EncodeDateTime(2024, 1, 31, 23, 59, 59));
    condition.SetIsCheckDate(settings.checkDate);
    converter.SetLoadCondition(condition);
    converter.SetItemChoices(settings.choices);
    converter.SetFieldOptions(settings.fieldOptions, settings.deliveryDates);
    // as the worker asks it, for its progress bar, before the run starts
    log << "count: " << converter.GetCount() << '\n';
    converter.Start();
    for (const std::u16string& line : ConvertAllMails(converter))
        log << "mail: " << Narrow(line) << '\n';
    converter.Finish();
    const auto output = [&](TCsvOutput::TKind kind, const char* name, std::size_t file) {
        return TCsvOutput{kind, Wide((settings.out / name).string()), settings.codePages[file], !settings.append};
    };
    for (const std::u16string& line : converter.SaveCsvFiles({output(TCsvOutput::TKind::ckOrder, "order.csv", 0),
                                                              output(TCsvOutput::TKind::ckItem, "item.csv", 1),
                                                              output(TCsvOutput::TKind::ckCancel, "cancel.csv", 2)}))
        log << "csv: " << Narrow(line) << '\n';
    const TCSVConverter::TRecordCounts counts = converter.GetRecordCounts();
    log << "records: " << counts.orders << ' ' << counts.items << ' ' << counts.cancels << '\n';
    char newest[40];
    std::snprintf(newest, sizeof newest, "%.9f", converter.GetNewestDate());
    log << "newest: " << newest << '\n';
    for (const std::u16string& file : converter.GetConvertedFiles())
        log << "converted: " << Narrow(file) << '\n';
}
} // namespace

int main(int argc, char** argv)
{
    TSettings settings;
    if (!Parse(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: csv_run eml|mbox|dbx|text|thunderbird SOURCE OUT [-c CODEPAGE[,...]] [-a] [-d on|off] "
                     "[-t THREADS] [-i CHOICE,...] [-f OPTION,...] [-s DATE,...]\n");
        return 2;
    }
    fs::create_directories(settings.out);
    std::ofstream log(settings.out / "log.txt", std::ios::binary);
    try {
        Run(settings, log);
    } catch (const std::exception& e) {
        log << "fault: " << e.what() << '\n';
    }
    return 0;
}
