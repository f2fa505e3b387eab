/*
 * Tests SoundServer::reachable, which decides from a given environment whether a sound server
 * socket can be found, without looking at the process's own variables. The fixture creates a
 * temporary folder with a listening local socket at each place the lookup searches, plus one loose
 * socket named live for server lists. A plain file stands where a socket could be. Each test
 * builds an environment holding only the variables it names, so the host's settings leak in only
 * where a test allows it. The cases run only on Linux.
 */
#include "platform/audio/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder with a listening socket at each place the client library looks, and a
// plain file where a socket could be.
class SoundServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Folders must exist before the sockets are created inside them; both config-folder
        // spellings get a runtime subfolder.
        for (const char* folder :
            { "runtime", "xdg/pulse", "config/pulse/abc-runtime", ".config/pulse/abc-runtime" })
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QString::fromLatin1(folder)));
        listen(QStringLiteral("live"));
        listen(QStringLiteral("runtime/native"));
        listen(QStringLiteral("xdg/pulse/native"));
        listen(QStringLiteral("config/pulse/abc-runtime/native"));
        listen(QStringLiteral(".config/pulse/abc-runtime/native"));
        // A plain file, so a path that exists but is not a socket can be shown to fail.
        QFile file(path(QStringLiteral("file")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void listen(const QString& name)
    {
        // Servers belong to m_owner and stop listening when the fixture is destroyed.
        // UserAccessOption limits the socket to the current user.
        auto* server = new QLocalServer(&m_owner);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(server->listen(path(name))) << server->errorString().toStdString();
    }

    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }

    // Starts from an empty environment, so only the listed pairs are visible to reachable.
    [[nodiscard]] QProcessEnvironment environment(
        std::initializer_list<std::pair<const char*, QString>> values) const
    {
        QProcessEnvironment env;
        for (const auto& [name, value] : values)
            env.insert(QString::fromLatin1(name), value);
        return env;
    }

    QTemporaryDir m_dir;
    QObject m_owner;
};

#if defined(Q_OS_LINUX)

TEST_F(SoundServerTest, NamedServersAreTheOnlyOnesTried)
{
    struct Case
    {
        QString servers;
        bool reachable;
    };
    const QString live = path(QStringLiteral("live"));
    const QString missing = path(QStringLiteral("missing"));
    // A missing path, a plain file, a folder or an unclosed brace fail. A live socket passes bare,
    // with the unix: prefix, or after a {…} prefix. A space-separated list passes if any entry is
    // live. TCP and host-name entries count as reachable here.
    const Case cases[] = {
        { missing, false },
        { QStringLiteral("unix:") + missing, false },
        { path(QStringLiteral("file")), false },
        { m_dir.path(), false },
        { live, true },
        { QStringLiteral("unix:") + live, true },
        { QStringLiteral("{machine}unix:") + live, true },
        { QStringLiteral("{machine") + live, false },
        { missing + QStringLiteral("  ") + live, true },
        { QStringLiteral("tcp:127.0.0.1:4713"), true },
        { QStringLiteral("sound.example"), true },
    };
    for (const Case& c : cases) {
        // The runtime folder's socket is there, but a named server replaces it.
        const QProcessEnvironment env = environment(
            { { "PULSE_SERVER", c.servers }, { "XDG_RUNTIME_DIR", path(QStringLiteral("xdg")) } });
        EXPECT_EQ(SoundServer::reachable(env), c.reachable) << c.servers.toStdString();
    }
}

TEST_F(SoundServerTest, TheUserInstanceIsFoundWhereTheLibraryKeepsIt)
{
    // Each variable alone leads to a socket: the runtime path directly, XDG under pulse, the
    // config home, and HOME through .config.
    EXPECT_TRUE(SoundServer::reachable(
        environment({ { "PULSE_RUNTIME_PATH", path(QStringLiteral("runtime")) } })));
    EXPECT_TRUE(SoundServer::reachable(
        environment({ { "XDG_RUNTIME_DIR", path(QStringLiteral("xdg")) } })));
    EXPECT_TRUE(SoundServer::reachable(
        environment({ { "XDG_CONFIG_HOME", path(QStringLiteral("config")) } })));
    EXPECT_TRUE(SoundServer::reachable(environment({ { "HOME", m_dir.path() } })));
}

TEST_F(SoundServerTest, NoSocketNoServer)
{
    // Skipped when even an empty environment finds a server, since the checks below would then
    // fail for reasons outside the test.
    if (SoundServer::reachable(environment({})))
        GTEST_SKIP() << "this machine runs a system-wide sound server";
    const QString empty = path(QStringLiteral("config/pulse"));
    // An existing folder with no socket in it counts as no server.
    EXPECT_FALSE(SoundServer::reachable(environment({ { "PULSE_RUNTIME_PATH", empty } })));
    EXPECT_FALSE(SoundServer::reachable(environment({ { "XDG_RUNTIME_DIR", empty } })));
    // A runtime dir hides the links in the config folder, as it does for the library.
    EXPECT_FALSE(SoundServer::reachable(environment(
        { { "XDG_RUNTIME_DIR", empty }, { "XDG_CONFIG_HOME", path(QStringLiteral("config")) } })));
}

#endif

} // namespace
