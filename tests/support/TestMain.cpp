#include "platform/kit/AppIdentity.h"
#include "platform/kit/SingletonResets.h"
#include "platform/kit/SoftCheck.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// After every test, every process-wide object the test reached goes back to a fresh
// start, so fixtures do not list what to reset and no test sees an earlier one's state.
class ResetSingletons final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { SingletonResets::resetAll(); }
};

} // namespace

// Every test binary runs inside one QApplication so widgets, timers and sockets work.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the app hands the platform at start-up.
    QApplication::setApplicationName(QStringLiteral("duv"));
    AppIdentity::setLinkScheme(QStringLiteral("qx"));
    // Tests feed bad outside data on purpose: a failed soft check is logged, not fatal.
    SoftCheck::setStopsInDebug(false);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetSingletons);
    return RUN_ALL_TESTS();
}
