#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives the context and the account a fresh, private data directory for each test.
// Every process-wide object goes back to a fresh start after each test (TestMain).
class AppStateTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        restart();
    }

    // As a new launch would: memory forgotten, files kept.
    static void restart()
    {
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        AppContext::resetForTests();
        AppAccount::resetForTests();
    }

    static QJsonObject json(const char* text)
    {
        return QJsonDocument::fromJson(QByteArray(text)).object();
    }

    // A file as it is on disk once the defaults' queued writes are through.
    static QByteArray fileBytes(const QString& path)
    {
        UserDefaults::standard().synchronize();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::string str(const QString& text) { return text.toStdString(); }

    QTemporaryDir m_dir;
};
