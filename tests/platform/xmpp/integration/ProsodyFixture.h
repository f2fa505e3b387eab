#pragma once

#include "TestChatClient.h"
#include "support/ProsodyServer.h"

#include <QCryptographicHash>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

// Chat passwords are the hex MD5 of the account password, as the app derives them.
inline QString chatPassword(const char* accountPassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(accountPassword, QCryptographicHash::Md5).toHex());
}

// A fresh private server per test with the accounts 1001 and 1002; its log is
// printed when the test fails.
class ProsodyFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(server.registerUser(QStringLiteral("1001"), chatPassword("secret1")));
        ASSERT_TRUE(server.registerUser(QStringLiteral("1002"), chatPassword("secret2")));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << server.logText().toStdString() << std::endl;
    }

    std::unique_ptr<TestChatClient> makeClient(const char* user, const char* password)
    {
        return std::make_unique<TestChatClient>(
            server, QLatin1String(user), chatPassword(password));
    }

    static bool hasId(const std::vector<XmppMessage>& messages, const QString& id)
    {
        return std::any_of(
            messages.begin(), messages.end(), [&](const XmppMessage& m) { return m.id == id; });
    }

    ProsodyServer server;
};
