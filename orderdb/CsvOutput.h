#pragma once

#include "platform/codepage/CodePageNumber.h"

#include <string>

// One CSV file of a run: which one, where, in which code page (0 for ANSI, 65001 for UTF-8), and whether
// it is overwritten or appended to.
struct TCsvOutput
{
    enum class TKind
    {
        ckOrder,
        ckItem,
        ckCancel
    };
    TKind kind = TKind::ckOrder;
    std::u16string path;
    TCodePageNumber codePage = 0;
    bool isNew = false;
};
