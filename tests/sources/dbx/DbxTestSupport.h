#pragma once

#include "sources/dbx/Dbxexception.h"

#include <string>

// The message of the DbxException that the call raises, or "(none)" when it raises nothing.
template <typename TCall> std::string DbxError(TCall&& call)
{
    try {
        call();
    } catch (const TOeDbx::DbxException& e) {
        return e.what();
    }
    return "(none)";
}
