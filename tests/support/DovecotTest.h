#pragma once

#include "support/DovecotServer.h"

#include <gtest/gtest.h>

#include <memory>

// Starts a dovecot for the test. The test fails, never skips, when dovecot cannot start: the machine is
// meant to have it (scripts/setup.sh).
inline void StartDovecot(std::unique_ptr<TDovecotServer>& server,
                         TDovecotServer::TCertificate certificate = TDovecotServer::TCertificate::Valid)
{
    try {
        server = std::make_unique<TDovecotServer>(certificate);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

// A test with a dovecot of its own.
class TDovecotTest : public ::testing::Test
{
protected:
    void SetUp() override { StartDovecot(m_server); }

    std::unique_ptr<TDovecotServer> m_server;
};
