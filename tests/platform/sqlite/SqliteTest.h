#pragma once

#include "platform/sqlite/Esqliteexception.h"
#include "platform/sqlite/Tsqlitedatabase.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

// A fresh database on a file of its own temporary folder.
class SqliteTest : public ::testing::Test
{
protected:
    std::int64_t Count(std::u16string_view sql)
    {
        TSQLiteUniTable table = m_db.GetUniTable(sql);
        return table.FieldAsInteger(0);
    }
    std::u16string Text(std::u16string_view sql)
    {
        TSQLiteUniTable table = m_db.GetUniTable(sql);
        return table.FieldAsString(0);
    }

    TTestTempFolder m_folder;
    TSQLiteDatabase m_db{m_folder / "test.db"};
};

// Runs the action and returns the code of the ESQLiteException it must raise.
template <typename TAction> int FailureCode(TAction action, std::u16string* message = nullptr)
{
    try {
        action();
    } catch (const ESQLiteException& e) {
        if (message != nullptr)
            *message = e.Message();
        return e.ErrorCode();
    }
    ADD_FAILURE() << "no ESQLiteException";
    return SQLITE_OK;
}
