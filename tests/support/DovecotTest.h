#pragma once

#include "support/DovecotServer.h"

#include <gtest/gtest.h>

#include <memory>

// A test with a dovecot of its own. It fails, never skips, when dovecot cannot start: the machine is
// meant to have it (scripts/setup.sh).
class TDovecotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        try {
            m_server = std::make_unique<TDovecotServer>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    std::unique_ptr<TDovecotServer> m_server;
};
