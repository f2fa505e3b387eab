#include "platform/base/SingletonResets.h"
#include "platform/kit/AppIdentity.h"
#include "platform/kit/SoftCheck.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// After every test, every process-wide object the test reached goes back to a fresh
// start, so fixtures do not list what to reset and no test sees an earlier one's state.
class ResetSingletons final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { SingletonResets::resetAll(); }
};

// A crash names where it happened, so a rare one in a busy CI run can be told apart.
void printStackAndDie(int signal)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    static const char kHeader[] = "\n*** crashed; stack:\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

// Every test binary runs inside one QApplication so widgets, timers and sockets work.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every temporary file of the run lives under one folder that goes at the end. A
    // test's own folder can outlive it otherwise: the settings are written on a thread,
    // and a write still in flight when the folder is removed leaves the folder behind.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/duv-tests-XXXXXX"));
    if (scratch.isValid())
        qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    QApplication app(argc, argv);
    // What the app hands the platform at start-up.
    QApplication::setApplicationName(QStringLiteral("duv"));
    AppIdentity::setLinkScheme(QStringLiteral("qx"));
    // Tests feed bad outside data on purpose: a failed soft check is logged, not fatal.
    SoftCheck::setStopsInDebug(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSingletons);
    std::signal(SIGSEGV, printStackAndDie);
    std::signal(SIGABRT, printStackAndDie);
    const int result = RUN_ALL_TESTS();
    // The verdict is in: tear down what the tests reached while the application still
    // stands, then leave without running static destructors, which would otherwise
    // meet objects whose application is already gone.
    SingletonResets::resetAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What a failed run or a kept server wrote stays for a look.
    if (scratch.isValid()) {
        if (result == 0 && !qEnvironmentVariableIsSet("DUV_KEEP_PROSODY_DIR"))
            scratch.remove();
        else
            std::fprintf(stderr, "temporary files kept in %s\n", qPrintable(scratch.path()));
    }
    std::fflush(nullptr);
    std::_Exit(result);
}
