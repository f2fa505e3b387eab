/*
 * Checks the about screen: its title and lines, the hidden tap gestures on its header and version
 * line, the info alerts the version gesture queues, and the token mask those alerts use. Taps go
 * through the test driver at a widget's centre mapped into the window, and push settles the screen
 * before any tap. A separate touch test checks that the multi-tap label counts only taps made with
 * its own number of fingers.
 */
#include "account/about/QXAboutUsViewController.h"

#include "AboutTestSupport.h"
#include "account/about/QXMultiTapLabel.h"
#include "account/about/ServerViewController.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/FakeClock.h"
#include "tests/support/BidiTestSupport.h"

#include <optional>

namespace {

class AboutUsTest : public AboutTest
{
protected:
    QXAboutUsViewController* openAbout()
    {
        m_screen = push(new QXAboutUsViewController);
        return m_screen;
    }

    void tapTimes(QWidget* area, int times, int pauseMs = 0)
    {
        const QPoint at = area->mapTo(&m_window, area->rect().center());
        // The pauses pass on a clock of the test's own.
        std::optional<FakeClock> clock;
        // With pauseMs 0 no fake clock is made, so the taps follow one another as fast as the
        // driver sends them. A pause advances the fake clock after each tap.
        if (pauseMs > 0)
            clock.emplace(Clock::now());
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(m_driver->tapAt(at).ok);
            if (clock)
                clock->advance(pauseMs);
        }
        clock.reset();
        settle();
    }

    QPointer<QXAboutUsViewController> m_screen;
};

TEST_F(AboutUsTest, ShowsTheVersionAndTheContactLines)
{
    openAbout();
    EXPECT_EQ(m_screen->title(), QStringLiteral("关于我们"));
    for (const QString& text :
        { QStringLiteral("发布版本   ") + AppContext::context().clientVersion(),
            QStringLiteral("官方网站"), QStringLiteral("联系电话"), QStringLiteral("公司邮箱"),
            QXAboutUsViewController::kCompanyLine }) {
        EXPECT_TRUE(m_driver->isShowing(text)) << text.toStdString();
    }
    screenshot(QStringLiteral("about"));
}

struct TapCase
{
    const char* name;
    bool header; // else the version line
    int taps;
    int pauseMs;
    bool acts;
};

void PrintTo(const TapCase& c, std::ostream* os)
{
    *os << c.name;
}

class AboutTapsTest : public AboutUsTest, public ::testing::WithParamInterface<TapCase>
{
};

TEST_P(AboutTapsTest, OnlyAWholeRunOfQuickTapsActs)
{
    const TapCase& c = GetParam();
    openAbout();
    tapTimes(c.header ? static_cast<QWidget*>(m_screen->headerTapLabel())
                      : static_cast<QWidget*>(m_screen->versionTapLabel()),
        c.taps, c.pauseMs);
    // The header gesture pushes a ServerViewController, and the version gesture queues alerts.
    const bool serverShown = qobject_cast<ServerViewController*>(m_stack->topScreen()) != nullptr;
    const bool infoShown = !alerts().isEmpty();
    // Each case checks its own gesture's effect against acts, and the next line checks that the
    // other gesture's effect never appeared.
    EXPECT_EQ(c.header ? serverShown : infoShown, c.acts);
    EXPECT_FALSE(c.header ? infoShown : serverShown);
}

// The header acts on exactly 10 quick taps and the version line on exactly 15. A pause 150 ms
// longer than the tap interval between header taps breaks the run.
INSTANTIATE_TEST_SUITE_P(Runs, AboutTapsTest,
    ::testing::Values(TapCase { "HeaderNine", true, 9, 0, false },
        TapCase { "HeaderTen", true, 10, 0, true },
        TapCase { "HeaderTenSlowly", true, 10, QXMultiTapLabel::kTapIntervalMs + 150, false },
        TapCase { "VersionFourteen", false, 14, 0, false },
        TapCase { "VersionFifteen", false, 15, 0, true },
        // Ten taps are the header's gesture, not the version line's.
        TapCase { "VersionTen", false, 10, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutUsTest, InfoAlertsNeverShowTheSessionToken)
{
    AppAccount::account().setBackendToken(QStringLiteral("abcd1234secretsecret"));
    openAbout();
    tapTimes(m_screen->versionTapLabel(), 15);
    const QStringList shown = alerts();
    // Fifteen taps queue six alerts. The first names the member as id/nickname once its bidi
    // isolates are stripped.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(BidiIsolation::withoutIsolates(shown.first()), QStringLiteral("注意!|1001/小周"));
    // A 20-character token keeps its first 4 characters and shows 16 stars.
    EXPECT_EQ(shown.at(2), QStringLiteral("注意!|abcd****************"));
    // The last one queued, the API server, is the one seen first.
    EXPECT_EQ(shown.last(), QStringLiteral("注意!|") + AppContext::context().sdkServer());
    for (const QString& alert : shown)
        EXPECT_FALSE(alert.contains(QStringLiteral("secret"))) << alert.toStdString();
}

// The member's name in the first info alert reorders nothing of the alert's own words.
TEST_F(AboutUsTest, AHostileNameInTheInfoAlertKeepsTheIdInFront)
{
    // Each hostile name must draw the same as the plain name it reads as, so its control
    // characters cannot move the id.
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        AppAccount::account().setNickname(name.text);
        const QString hostile = QXAboutUsViewController::infoMessages().first();
        AppAccount::account().setNickname(name.readsAs);
        EXPECT_TRUE(BidiTestSupport::drawnLabel(hostile)
            == BidiTestSupport::drawnLabel(QXAboutUsViewController::infoMessages().first()));
    }
}

TEST_F(AboutUsTest, TokenMask)
{
    // Empty gives "-", 5 characters are all starred, and 10 characters keep the first 4 and star
    // the other 6.
    EXPECT_EQ(QXAboutUsViewController::maskedToken(QString()), QStringLiteral("-"));
    EXPECT_EQ(
        QXAboutUsViewController::maskedToken(QStringLiteral("short")), QStringLiteral("*****"));
    EXPECT_EQ(QXAboutUsViewController::maskedToken(QStringLiteral("0123456789")),
        QStringLiteral("0123******"));
}

} // namespace

namespace {

// Fingers on a touch screen count only in the gesture's own number.
TEST(QXMultiTapLabelTouch, CountsOnlyTapsWithTheRequiredFingers)
{
    QWidget window;
    window.resize(320, 200);
    auto* label = new QXMultiTapLabel(&window);
    label->setGeometry(0, 0, 320, 130);
    int runs = 0;
    label->setHandler([&runs] { ++runs; });
    window.show();
    QPointingDevice* device = QTest::createTouchDevice();
    const auto tapWith = [&](int fingers) {
        auto press = QTest::touchEvent(&window, device);
        // The fingers are 20 px apart on one row, so each touch point is distinct.
        for (int i = 0; i < fingers; ++i)
            press.press(i, QPoint(100 + 20 * i, 60));
        press.commit();
        auto release = QTest::touchEvent(&window, device);
        for (int i = 0; i < fingers; ++i)
            release.release(i, QPoint(100 + 20 * i, 60));
        release.commit();
    };
    // Ten two-finger taps count nothing. Nine three-finger taps still count nothing, and the tenth
    // runs the handler once.
    for (int i = 0; i < 10; ++i)
        tapWith(2);
    EXPECT_EQ(runs, 0);
    for (int i = 0; i < 9; ++i)
        tapWith(3);
    EXPECT_EQ(runs, 0);
    tapWith(3);
    EXPECT_EQ(runs, 1);
}

} // namespace
