/*
 * Tests the server-switch screen, where the user picks a configured address or types one and then
 * saves it. A second fake server, m_other, stands in for the typed address and answers a
 * guest-session POST and a square GET. The fixture swaps the app's quit handler for a counter, so
 * the restart alert's quit button can be seen working without the process exiting. Each test opens
 * the screen above a plain screen, taps or types, and triggers the right bar item. It then checks
 * the stored UserDefaults key, the alert on top, and which requests each fake server received.
 */
#include "account/about/ServerViewController.h"

#include "AboutTestSupport.h"
#include "account/about/ServerAddressRow.h"
#include "account/about/ServerProbe.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

namespace {

// The server switch, with a second fake API server as the address the member types.
class ServerSwitchTest : public AboutTest
{
protected:
    // The base setup runs first, so m_server and the account already exist before the second
    // server is started and routed. m_start records the running server address before any test can
    // change it, so later checks can prove the app kept it.
    void SetUp() override
    {
        AboutTest::SetUp();
        ASSERT_TRUE(m_other.listen());
        m_other.route("POST", QStringLiteral("/api/anonymities.cn.json"),
            FakeServerReply::json(R"({"anonymitySessionToken":"other-guest"})"));
        m_other.route("GET", QStringLiteral("/api/systems/square.cn.json"),
            FakeServerReply::json(R"({"@count":0,"squareItem":[]})"));
        // The quit handler is static and captures this. TearDown resets it to an empty function
        // before the fixture goes away.
        ServerViewController::setQuitHandler([this] { ++m_quits; });
        m_start = AppContext::context().sdkServer();
    }

    void TearDown() override
    {
        // This is cleared before the base teardown, so the stored lambda can never call into a
        // destroyed fixture.
        ServerViewController::setQuitHandler({});
        AboutTest::TearDown();
    }

    ServerViewController* openServer()
    {
        // A plain screen goes under the server screen, so a save that leaves has somewhere to go
        // back to. SavingWithoutAChangeGoesBack relies on this.
        m_stack->push(std::make_unique<Screen>(), false);
        m_screen = push(new ServerViewController);
        return m_screen;
    }

    void tapSave()
    {
        // Save is the screen's right bar item. If the cast fails, the assertion stops the helper
        // before trigger() can be called on a null pointer.
        auto* save = qobject_cast<QXBarButtonItem*>(m_screen->rightBarItem());
        ASSERT_NE(save, nullptr);
        save->trigger();
        settle();
    }

    // Types into the field; `pressReturn` chooses the typed address.
    void typeAddress(const QString& address, bool pressReturn = true)
    {
        // As a finger would, once an answered alert has faded away.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_driver->focus(QStringLiteral("input other server link")).ok; }, 3000));
        // settle() after focusing lets the keyboard and focus changes finish before the field is
        // cleared.
        settle();
        // The field starts out holding the current address (see the first test), so it is emptied
        // first and the typed text replaces it rather than being appended.
        m_screen->inputField()->clear();
        ASSERT_TRUE(m_driver->type(address).ok);
        // Without Return the text stays in the field but is not chosen;
        // TypingWithoutReturnSavesTheCheckedChoice depends on this.
        if (pressReturn)
            QTest::keyClick(m_screen->inputField(), Qt::Key_Return);
        settle();
    }

    // Reads the key a successful save writes, so tests can compare it with the chosen address.
    static QString stored()
    {
        return UserDefaults::standard().stringValue(AppContext::kCurrentServerAddressKey);
    }

    // The address typed into the screen in most tests. It is separate from m_server, so requests
    // to each can be counted apart.
    FakeServer m_other;
    // QPointer becomes null if the screen is destroyed, so tests can compare or check it after the
    // screen has been popped.
    QPointer<ServerViewController> m_screen;
    QString m_start;
    // Counts calls to the replaced quit handler. One call means the restart alert's quit button
    // did its work.
    int m_quits = 0;
};

// The QA row takes its address from kQaServerKey, and that text shows as a caption. Row 3, under
// "SDK Server:", holds m_start and is the only checked row; the input field is prefilled with the
// same address.
TEST_F(ServerSwitchTest, ListsTheConfiguredServersWithTheCurrentOneChecked)
{
    UserDefaults::standard().setValue(
        ServerViewController::kQaServerKey, QStringLiteral("https://qa.test.example/api/"));
    openServer();
    for (const QString& caption : { QStringLiteral("QA Server:"), QStringLiteral("Dev Server:"),
             QStringLiteral("Stage Server:"), QStringLiteral("SDK Server:"),
             QStringLiteral("Input Server:"), QStringLiteral("https://qa.test.example/api/") }) {
        EXPECT_TRUE(m_driver->isShowing(caption)) << caption.toStdString();
    }
    EXPECT_EQ(m_screen->addressRow(3)->text(), m_start);
    EXPECT_TRUE(m_screen->addressRow(3)->isChecked());
    EXPECT_FALSE(m_screen->addressRow(0)->isChecked());
    EXPECT_EQ(m_screen->inputField()->text(), m_start);
    screenshot(QStringLiteral("server-switch"));
}

// Saving with the current choice unchanged pops the screen, raises no alert and never writes the
// key.
TEST_F(ServerSwitchTest, SavingWithoutAChangeGoesBack)
{
    ServerViewController* screen = openServer();
    tapSave();
    EXPECT_NE(m_stack->topScreen(), screen);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kCurrentServerAddressKey));
}

// Tapping row 0's text moves the check mark from row 3 to row 0. Save stores the QA address but
// leaves the running sdkServer alone, then asks for a restart. Its left button calls the quit
// handler, which the test waits for up to 3 s.
TEST_F(ServerSwitchTest, AConfiguredServerIsStoredAndTheAppAsksToBeStartedAgain)
{
    openServer();
    const QString qa = m_screen->addressRow(0)->text();
    ASSERT_TRUE(m_driver->tap(qa).ok);
    settle();
    EXPECT_TRUE(m_screen->addressRow(0)->isChecked());
    EXPECT_FALSE(m_screen->addressRow(3)->isChecked());
    tapSave();
    EXPECT_EQ(stored(), qa);
    EXPECT_EQ(AppContext::context().sdkServer(), m_start) << "the running app keeps its server";
    EXPECT_EQ(topAlert(), QStringLiteral("提 示|Server地址已变更，需要重启应用。"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->topEntry()->leftButtonText(),
        QStringLiteral("立即退出"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 立即退出")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_quits == 1; }, 3000));
}

// No question comes between the check and the store: an address that answered is the
// member's choice.
TEST_F(ServerSwitchTest, ATypedAddressIsProbedWithoutTheMembersSessionAndStoredOnceItAnswers)
{
    openServer();
    typeAddress(QStringLiteral("  ") + m_other.baseUrl() + QStringLiteral(" "));
    EXPECT_TRUE(m_screen->isInputServer());
    EXPECT_FALSE(m_screen->addressRow(3)->isChecked());
    tapSave();
    // Just after save the probe is still running. Neither the running server nor the stored key
    // has changed yet.
    EXPECT_EQ(AppContext::context().sdkServer(), m_start) << "not switched during the check";
    EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kCurrentServerAddressKey))
        << "nothing stored before the address answered";
    // The probe's two replies come back asynchronously, so the test waits up to 8 s for the
    // restart alert.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return topAlert() == QStringLiteral("提 示|Server地址已变更，需要重启应用。"); },
        8000))
        << topAlert().toStdString();
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(stored(), m_other.baseUrl());
    // Two requests reach m_other: the guest-session POST, then a request that carries the token
    // that POST returned, "other-guest", as anonymitySession. None carries the member's session.
    ASSERT_EQ(m_other.requestCount(), 2);
    for (const FakeServerRequest& request : m_other.requests()) {
        EXPECT_FALSE(request.target.contains("session-7")) << request.target.toStdString();
        EXPECT_FALSE(request.body.contains("session-7"));
        EXPECT_FALSE(request.hasQueryItem(QStringLiteral("session")));
    }
    EXPECT_EQ(m_other.lastRequest().queryValue(QStringLiteral("anonymitySession")),
        QStringLiteral("other-guest"));
    // The app's own server sees nothing, so the probe never falls back to it.
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(AppContext::context().sdkServer(), m_start);
}

TEST_F(ServerSwitchTest, AHostNameIsProbedLikeAnAddress)
{
    openServer();
    QString byName = m_other.baseUrl();
    byName.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    typeAddress(byName);
    tapSave();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return topAlert() == QStringLiteral("提 示|Server地址已变更，需要重启应用。"); },
        8000))
        << topAlert().toStdString();
    EXPECT_EQ(stored(), byName);
}

// Row 1 is tapped and m_other's address is typed without Return. Save stores the Dev row's address
// and never probes m_other.
TEST_F(ServerSwitchTest, TypingWithoutReturnSavesTheCheckedChoice)
{
    openServer();
    const QString dev = m_screen->addressRow(1)->text();
    ASSERT_TRUE(m_driver->tap(dev).ok);
    typeAddress(m_other.baseUrl(), false);
    tapSave();
    EXPECT_EQ(stored(), dev);
    EXPECT_EQ(m_other.requestCount(), 0);
}

// name becomes the test-name suffix, through PrintTo and the instantiation's name lambda. message
// is the expected alert body; the title part before "|" is empty.
struct AddressCase
{
    const char* name;
    QString typed;
    const char* message;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServerAddressTest : public ServerSwitchTest, public ::testing::WithParamInterface<AddressCase>
{
};

// Each refused address shows the alert at once, with no request to either server and no key
// written.
TEST_P(ServerAddressTest, OnlyHttpAddressesAreProbed)
{
    openServer();
    typeAddress(GetParam().typed);
    tapSave();
    EXPECT_EQ(topAlert(), QStringLiteral("|") + QString::fromUtf8(GetParam().message));
    EXPECT_EQ(m_other.requestCount(), 0);
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kCurrentServerAddressKey));
}

// The cases cover a blank field, non-http schemes, a missing scheme, embedded user info and a
// query string. Every one is refused before any probe.
INSTANTIATE_TEST_SUITE_P(Addresses, ServerAddressTest,
    ::testing::Values(AddressCase { "Blank", QStringLiteral("   "), "请选择或输入一个server地址" },
        AddressCase {
            "Ftp", QStringLiteral("ftp://127.0.0.1/api/"), "你输入的地址无效，请重新选择或输入" },
        AddressCase {
            "File", QStringLiteral("file:///etc/"), "你输入的地址无效，请重新选择或输入" },
        AddressCase { "NoScheme", QStringLiteral("127.0.0.1:8080/api/"),
            "你输入的地址无效，请重新选择或输入" },
        AddressCase {
            "Script", QStringLiteral("javascript:alert(1)"), "你输入的地址无效，请重新选择或输入" },
        AddressCase { "Credentials", QStringLiteral("http://me:pw@127.0.0.1/api/"),
            "你输入的地址无效，请重新选择或输入" },
        AddressCase { "Query", QStringLiteral("http://127.0.0.1/api/?x=1"),
            "你输入的地址无效，请重新选择或输入" }),
    [](const auto& info) { return std::string(info.param.name); });

class ServerProbeFailureTest : public ServerSwitchTest,
                               public ::testing::WithParamInterface<ServerFailure>
{
};

TEST_P(ServerProbeFailureTest, AnAddressThatDoesNotAnswerIsRefused)
{
    // Only the square GET is replaced, so the guest-session POST still succeeds and the failure
    // comes at the second step.
    m_other.route("GET", QStringLiteral("/api/systems/square.cn.json"), GetParam().reply);
    openServer();
    typeAddress(m_other.baseUrl());
    tapSave();
    ASSERT_TRUE(waitForAlert(QStringLiteral("|你输入的地址无效，请重新选择或输入")));
    // One alert means the probe's loading indicator was removed before the refusal went up.
    EXPECT_EQ(alerts().size(), 1) << "the check's loading indicator gave way";
    EXPECT_FALSE(UserDefaults::standard().contains(AppContext::kCurrentServerAddressKey));
    EXPECT_EQ(AppContext::context().sdkServer(), m_start);
    // A refused address keeps the screen open, so the user can choose again.
    EXPECT_EQ(m_stack->topScreen(), m_screen.data());
}

INSTANTIATE_TEST_SUITE_P(Failures, ServerProbeFailureTest, ::testing::ValuesIn(serverFailures()),
    [](const auto& info) { return std::string(info.param.name); });

// The HTML body gives no guest token. Only one request arrives, so the probe stops before the
// square GET.
TEST_F(ServerSwitchTest, AHostWithNoApiIsRefused)
{
    // Some other web server: no guest session to be had.
    m_other.route("POST", QStringLiteral("/api/anonymities.cn.json"),
        FakeServerReply::json("<html>hello</html>"));
    openServer();
    typeAddress(m_other.baseUrl());
    tapSave();
    ASSERT_TRUE(waitForAlert(QStringLiteral("|你输入的地址无效，请重新选择或输入")));
    EXPECT_EQ(m_other.requestCount(), 1);

    // Nobody listening at all.
    const QString gone = m_other.baseUrl();
    // The address is saved before closing, so the same now-dead URL can be typed in again.
    m_other.close();
    // The first refusal is dismissed so typeAddress can focus the field; it waits up to 3 s for
    // that.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    typeAddress(gone);
    tapSave();
    ASSERT_TRUE(waitForAlert(QStringLiteral("|你输入的地址无效，请重新选择或输入")));
}

} // namespace
