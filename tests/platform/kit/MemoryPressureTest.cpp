/*
 * Tests MemoryPressure, which watches a kernel memory-pressure file, and its use by AppLifecycle,
 * which turns each trigger into a didReceiveMemoryWarning. AppLifecycle's shared state is reset
 * before and after each test so one test's watch does not carry into another. Tests that need the
 * kernel's pressure file skip when it is absent or refuses the trigger.
 */
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/MemoryPressure.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MemoryPressureTest : public ::testing::Test
{
protected:
    void SetUp() override { AppLifecycle::resetForTests(); }
    void TearDown() override { AppLifecycle::resetForTests(); }
};

TEST_F(MemoryPressureTest, NoPressureReportMeansNoWatch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* what;
        QString path;
    } cases[] = {
        { "missing file", dir.filePath(QStringLiteral("memory")) },
        { "a directory", dir.path() },
        { "empty path", QString() },
    };
    // Missing file, directory and empty path must all fail watch and leave nothing armed.
    for (const auto& c : cases) {
        MemoryPressure pressure;
        EXPECT_FALSE(pressure.watch(c.path)) << c.what;
        EXPECT_FALSE(pressure.isWatching()) << c.what;
    }
}

TEST_F(MemoryPressureTest, TheKernelsReportTakesTheTriggerAndALaterWatchReplacesIt)
{
    if (!QFile::exists(MemoryPressure::kDefaultPath))
        GTEST_SKIP() << "this kernel reports no memory pressure";
    MemoryPressure pressure;
    if (!pressure.watch())
        GTEST_SKIP() << "this kernel refuses an unprivileged trigger";
    EXPECT_TRUE(pressure.isWatching());
    // The kernel signals at most once per window: an armed watch never spins.
    QSignalSpy signalled(&pressure, &MemoryPressure::pressure);
    QEventLoop loop;
    // Lets the armed watch run for 300 ms of real event processing.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_LE(signalled.count(), 1);

    // A failed watch still drops the earlier one, so isWatching turns false.
    EXPECT_FALSE(pressure.watch(QDir::tempPath() + QStringLiteral("/no-such-pressure")));
    EXPECT_FALSE(pressure.isWatching()) << "the earlier trigger is dropped";
}

TEST_F(MemoryPressureTest, EachTriggerIsOneMemoryWarning)
{
    AppLifecycle& app = AppLifecycle::shared();
    QSignalSpy warnings(&app, &AppLifecycle::didReceiveMemoryWarning);
    // Even a path that cannot be watched leaves a MemoryPressure object in place, so its
    // triggered() can be called directly.
    app.watchMemoryPressure(QDir::tempPath() + QStringLiteral("/no-such-pressure"));
    ASSERT_NE(app.memoryPressure(), nullptr);
    EXPECT_FALSE(app.memoryPressure()->isWatching());
    app.memoryPressure()->triggered();
    app.memoryPressure()->triggered();
    EXPECT_EQ(warnings.count(), 2);

    MemoryPressure* first = app.memoryPressure();
    // Watching again reuses the same object, so each trigger still produces exactly one warning.
    app.watchMemoryPressure(MemoryPressure::kDefaultPath);
    EXPECT_EQ(app.memoryPressure(), first) << "one watch, re-armed";
    first->triggered();
    EXPECT_EQ(warnings.count(), 3) << "not connected twice";
}

} // namespace
