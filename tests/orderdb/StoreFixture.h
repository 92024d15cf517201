#pragma once

#include "orderdb/Ttirovaordersqlite.h"

#include "platform/sqlite/Tsqlitedatabase.h"

#include "TestFiles.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using TTable = std::vector<std::vector<std::u16string>>;

// A store on a database file of its own in a temporary folder.
class StoreFixture : public ::testing::Test
{
protected:
    std::unique_ptr<TTirovaOrderSQLite> MakeStore(const std::vector<std::u16string>& itemChoiceNames = {},
                                                  const TTirovaOrderSQLite::TDeliveryDateTypes& types = {},
                                                  const TFieldOptions& options = TFieldOptions())
    {
        return std::make_unique<TTirovaOrderSQLite>(DatabaseFile(), itemChoiceNames, types, options);
    }

    std::u16string DatabaseFile() const { return PathText(m_folder / "run.db"); }
    std::u16string File(const char* name) const { return PathText(m_folder / name); }

    // Every field of every row as text, read through a connection of its own that sees the tables of the
    // store's second file too.
    TTable Query(const std::u16string& sql) const { return Query(sql, m_folder / "run.db"); }
    static TTable Query(const std::u16string& sql, const std::filesystem::path& file)
    {
        TSQLiteDatabase db(file);
        const std::filesystem::path items = file.string() + "-items";
        if (std::filesystem::exists(items)) {
            db.AddParamText(u":file", PathText(items));
            db.ExecSQL(u"ATTACH DATABASE :file AS items");
        }
        TTable rows;
        for (TSQLiteUniTable table = db.GetUniTable(sql); !table.Eof(); table.Next()) {
            std::vector<std::u16string> row;
            for (int i = 0; i < table.FieldCount(); ++i)
                row.push_back(table.FieldAsString(i));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    TTestTempFolder m_folder;
};
