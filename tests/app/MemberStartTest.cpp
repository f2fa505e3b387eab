// A member's start, the first of this client version (the help pages come first) or a
// later one: the notices waiting for the member drop their panel over the first screen
// the member sees, once the help pages are gone.
#include "AppUnderTest.h"
#include "platform/kit/ScreenDriver.h"

#include <optional>

namespace {

using namespace apptest;

class MemberStartTest : public AppUnderTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Runs a driver line ("waitfor TEXT MS", "tap TEXT") to its end.
    static DriverResult run(ScreenDriver& driver, const QString& line)
    {
        std::optional<DriverResult> result;
        driver.run(line, [&](const DriverResult& r) { result = r; });
        (void)QTest::qWaitFor([&] { return result.has_value(); }, 30000);
        return result.value_or(DriverResult::failure(QStringLiteral("no answer: ") + line));
    }
};

TEST_P(MemberStartTest, TheNoticePanelDropsWhereTheMemberSeesIt)
{
    const bool firstStart = GetParam();
    install();
    // No chat server runs here: its connection alert would cover the screens.
    QXMessageManager::setAlertHandler([](const QString&) {});
    saveMemberSignIn();
    if (!firstStart) {
        UserDefaults::standard().setValue(
            QString(QXRootViewController::kFirstStartUpKey), AppContext::context().clientVersion());
    }
    m_delegate = std::make_unique<AppDelegate>();
    ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
    ASSERT_NE(window(), nullptr);
    ScreenDriver driver(window());

    if (firstStart) {
        DriverResult result = run(driver, QStringLiteral("waitfor 跳过 15000"));
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        result = run(driver, QStringLiteral("tap 跳过"));
        ASSERT_TRUE(result.ok) << result.message.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return AppMap::map()->navigator()->currentUrl().startsWith(u"qx://main"); }, 15000))
        << "the main screen never came";
    // The demo member has three friend requests waiting.
    const DriverResult result = run(driver, QStringLiteral("waitfor 3个好友邀请 10000"));
    EXPECT_TRUE(result.ok) << result.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, MemberStartTest, ::testing::Values(true, false),
    [](const auto& info) { return std::string(info.param ? "First" : "Later"); });

} // namespace
