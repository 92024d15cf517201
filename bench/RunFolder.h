#pragma once

// The folder of N EML files that the run benchmarks convert, or the same mails in one mbox file: order,
// mobile-order and cancellation mails made from the run fixtures, each order number its own.
#include "common/TfileutilsShell.h"
#include "common/TutilityFileBytes.h"
#include "sources/Temlparser.h"
#include "sources/Tmboxparser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace TRunFolder {
namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(TOVREN_FIXTURES) / "run";
// the order numbers the fixture mails carry, as ASCII inside their ISO-2022-JP bodies
inline const std::string kOrderNumber = "123456-20240115-0000100001";
inline const std::string kCancelNumber = "123456-20240110-0000099999";

// a missing fixture stops the run instead of timing empty mails
inline std::string ReadFile(const fs::path& path)
{
    return TUtility::LoadFromFile(TFileUtils::FromPath(path));
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline std::string Number(int order)
{
    char text[40];
    std::snprintf(text, sizeof text, "123456-20240115-%010d", order);
    return text;
}

struct TTemplates
{
    std::string order = ReadFile(kFixtures / "a01-order.eml");
    std::string orderSjis = ReadFile(kFixtures / "a13-order-sjis.eml");
    std::string mobile = ReadFile(kFixtures / "a03-mobile.eml");
    std::string cancel = ReadFile(kFixtures / "a04-cancel.eml");
    std::string newsletter = ReadFile(kFixtures / "a06-newsletter.eml");
};

// The mail of index i of a folder or mbox file; orders counts the orders made so far. Of every 20 mails: 13
// orders, 1 second mail of an order, 3 mobile-order mails, 2 cancellations and one newsletter. The Shift_JIS
// order carries its number in Base64, so it keeps its own (a duplicate).
inline std::string Mail(const TTemplates& templates, int i, int& orders)
{
    const int slot = i % 20;
    const std::string recent = Number(std::max(0, orders - 1 - i % 7));
    if (slot < 13)
        return Replace(templates.order, kOrderNumber, Number(orders++));
    if (slot == 13)
        return templates.orderSjis;
    if (slot < 17)
        return Replace(templates.mobile, kOrderNumber, recent);
    if (slot < 19)
        return Replace(templates.cancel, kCancelNumber, recent);
    return templates.newsletter;
}

inline void WriteFolder(const TTemplates& templates, int count, const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    int orders = 0;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%07d.eml", i);
        std::ofstream(folder / name, std::ios::binary) << Mail(templates, i, orders);
    }
    // the kernel's write-back of the new files is no part of the run
    ::sync();
}

// The same mails as WriteFolder's, one after another in one mbox file.
inline void WriteMbox(const TTemplates& templates, int count, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    int orders = 0;
    for (int i = 0; i < count; ++i) {
        std::string mail = Mail(templates, i, orders);
        if (mail.empty() || mail.back() != '\n')
            mail += '\n';
        out << "From order@tirova.example Mon Jan 15 10:00:00 2024\n" << mail;
    }
    out.close();
    ::sync();
}

// the source of the mails: the folder of EML files, or the mbox file
inline std::unique_ptr<TBasicMailParser> Source(const fs::path& mails)
{
    if (fs::is_directory(mails))
        return std::make_unique<TEMLParser>(TFileUtils::FromPath(mails));
    return std::make_unique<TMBOXParser>(TFileUtils::FromPath(mails));
}

} // namespace TRunFolder
