#pragma once

#include "AppStateTestFixture.h"
#include "core/app/CoreHooks.h"
#include "core/model/QXLocation.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/session/QXMigrateManager.h"
#include "tools/fakeserver/FakeServer.h"

#include <QStringList>
#include <QTest>
#include <memory>

// Records what the session code asks of the later subsystems, in one shared
// log: "chat.cleanup", "chat.initCoreData", "migration.messages:<id>",
// "chat.connect", "location.upload", "location.adopt:<lat>,<lon>".
using SessionCallLog = std::shared_ptr<QStringList>;

class RecordingChatManager final : public CoreHooks::ChatManager
{
public:
    explicit RecordingChatManager(SessionCallLog log)
        : m_log(std::move(log))
    { }
    void cleanup() override { m_log->append(QStringLiteral("chat.cleanup")); }
    void initCoreData() override { m_log->append(QStringLiteral("chat.initCoreData")); }
    // Always reports a successful connection, so session code under test never takes its
    // connect-failure path.
    bool connect() override
    {
        m_log->append(QStringLiteral("chat.connect"));
        return true;
    }

private:
    SessionCallLog m_log;
};

class RecordingMessageMigration final : public CoreHooks::Migration
{
public:
    explicit RecordingMessageMigration(SessionCallLog log)
        : m_log(std::move(log))
    { }
    void migrateMessages(qint64 userId) override
    {
        // The user id is part of the entry, so a test can tell which account's messages were
        // migrated.
        m_log->append(QStringLiteral("migration.messages:%1").arg(userId));
    }

private:
    SessionCallLog m_log;
};

class FakeLocationService final : public CoreHooks::LocationService
{
public:
    explicit FakeLocationService(SessionCallLog log, bool available)
        : m_log(std::move(log))
        , m_available(available)
    { }
    bool isLatestLocationAvailable() const override { return m_available; }
    void updateLocationToServerImmediately() override
    {
        m_log->append(QStringLiteral("location.upload"));
    }
    void adoptLatestLocation(const QXLocation& location) override
    {
        // Six decimals keep the logged coordinates stable for string comparison.
        m_log->append(QStringLiteral("location.adopt:")
            + QString::number(location.latitude(), 'f', 6) + u','
            + QString::number(location.longitude(), 'f', 6));
        // After adopting, availability follows the adopted location, so later
        // isLatestLocationAvailable() calls reflect it.
        m_available = location.isAvailable();
    }

private:
    SessionCallLog m_log;
    bool m_available;
};

// A fresh data directory, the fake API server as base URL, and recording hooks.
class SessionTestFixture : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // A failed listen ends the test here, before any hook points at a dead server.
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        CoreHooks::setChatManager(std::make_unique<RecordingChatManager>(calls));
        CoreHooks::setMigration(std::make_unique<RecordingMessageMigration>(calls));
        // Each test starts without a fix unless it calls setDeviceHasFix(true).
        setDeviceHasFix(false);
    }

    void TearDown() override
    {
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppStateTestFixture::TearDown();
    }

    void setDeviceHasFix(bool hasFix)
    {
        // The hook is replaced by a fresh instance, so earlier adoptions are forgotten. The calls
        // log is shared, so entries keep accumulating.
        CoreHooks::setLocationService(std::make_unique<FakeLocationService>(calls, hasFix));
    }

    // Answers from the demo replies the fake server ships with.
    void useDemoReplies()
    {
        // The path is built from the fixtures directory so it resolves wherever the build puts the
        // tests.
        server.setFixtureDirectory(QStringLiteral(DUV_FIXTURES_DIR "/../../tools/fakeserver/demo"));
    }

    // Waits until the server has seen `count` requests in all.
    [[nodiscard]] bool waitForRequests(qsizetype count, int ms = 5000)
    {
        // Counts every request since the server started, so callers pass a running total rather
        // than a delta.
        return QTest::qWaitFor([&] { return server.requestCount() >= count; }, ms);
    }

    FakeServer server;
    SessionCallLog calls = std::make_shared<QStringList>();
};
