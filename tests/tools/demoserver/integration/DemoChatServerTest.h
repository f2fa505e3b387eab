#pragma once

#include "../DemoServerTestSupport.h"
#include "support/ProsodyServer.h"
#include "tools/demoserver/DemoConfig.h"

#include <iostream>

// A demo world that sends its chat through a private Prosody, whose log is printed
// when a test fails.
class DemoChatServerTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_chat.start(&error)) << error.toStdString();
        DemoServerTest::SetUp();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << m_chat.logText().toStdString() << std::endl;
    }

    void configure(DemoConfig& config) override
    {
        config.chatHost = QStringLiteral("127.0.0.1");
        config.chatPort = m_chat.port();
        config.chatDomain = m_chat.domain();
        config.chatAdmin = m_chat.directory() + QStringLiteral("/prosody.cfg.lua");
    }

    ProsodyServer m_chat;
};
