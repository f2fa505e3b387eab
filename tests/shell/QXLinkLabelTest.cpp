/*
 * Checks QXLinkLabel, a label that opens a URL when tapped. SetUp installs a navigator for each
 * test that records every opened URL into the fixture's list, so a test can assert both what was
 * opened and that nothing was. The tests cover the label's frame and colour, sizeToFit,
 * highlighting while pressed, the cases that must not open anything, and an opener that takes the
 * navigator's place only while its context object lives.
 */
#include "shell/widgets/QXLinkLabel.h"

#include "core/app/CoreHooks.h"
#include "platform/kit/Label.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Appends each URL it is asked to open to a list it does not own; the pointer must stay valid
// while this navigator is installed.
class RecordingNavigator final : public CoreHooks::Navigator
{
public:
    explicit RecordingNavigator(QStringList* opened)
        : m_opened(opened)
    { }
    void openUrl(const QString& url) override { m_opened->append(url); }

private:
    QStringList* m_opened;
};

class QXLinkLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new navigator is installed for each test, so URLs land in this test's own list.
        CoreHooks::setNavigator(std::make_unique<RecordingNavigator>(&opened));
    }

    QStringList opened;
};

TEST_F(QXLinkLabelTest, LabelFillsTheFrameInTheLinkColour)
{
    QXLinkLabel link(QRect(84, 10, 120, 20));
    ASSERT_NE(link.label(), nullptr);
    EXPECT_EQ(link.geometry(), QRect(84, 10, 120, 20));
    EXPECT_EQ(link.label()->geometry(), QRect(0, 0, 120, 20));
    // The link text colour is fixed and does not depend on any style sheet.
    EXPECT_EQ(link.label()->textColor(), QColor(170, 73, 83));

    QXLinkLabel empty;
    // A default-constructed link has an empty frame, so its label is empty too.
    EXPECT_EQ(empty.label()->geometry().size(), QSize(0, 0));
}

TEST_F(QXLinkLabelTest, SizeToFitTakesTheTextsSize)
{
    QXLinkLabel link(QRect(0, 0, 10, 10));
    link.label()->setText(QStringLiteral("小明的昵称"));
    link.sizeToFit();
    EXPECT_GT(link.width(), 10);
    EXPECT_EQ(link.size(), link.label()->size());
    EXPECT_EQ(link.label()->pos(), QPoint(0, 0));
}

TEST_F(QXLinkLabelTest, TapOpensTheUrlOnce)
{
    QWidget parent;
    parent.resize(320, 100);
    auto* link = new QXLinkLabel(QRect(10, 10, 100, 20), &parent);
    link->label()->setText(QStringLiteral("小明"));
    link->setUrl(QStringLiteral("qx://user/9007199254740993"));
    parent.show();

    // Pressing inside highlights the link; releasing inside clears the highlight and opens the URL
    // exactly once, exactly as it was given.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(link->isHighlighted());
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(link->isHighlighted());
    EXPECT_EQ(opened, QStringList { QStringLiteral("qx://user/9007199254740993") });
}

TEST_F(QXLinkLabelTest, NoTapNoOpening)
{
    QWidget parent;
    parent.resize(320, 100);
    auto* link = new QXLinkLabel(QRect(10, 10, 100, 20), &parent);
    parent.show();

    // Without a URL the text is no link.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(link->isHighlighted());

    link->setUrl(QStringLiteral("qx://user/1"));
    // Lifted far outside; cancelled.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    // The pointer moves far outside before release, which cancels the tap.
    QTest::mouseMove(link, QPoint(300, 90));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(300, 90));
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    // A cancel during the press means the release that follows opens nothing either.
    link->cancelTouch();
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(QXLinkLabelTest, OpenerReplacesTheNavigatorWhileItsContextLives)
{
    QXLinkLabel link(QRect(0, 0, 100, 20));
    link.setUrl(QStringLiteral("qx://activity/3"));
    link.show();
    QStringList handled;
    {
        QObject context;
        // The opener is tied to context. Once that object is destroyed, the second click opens
        // nothing, and the navigator is not used instead.
        link.setOpener(&context, [&](const QString& url) { handled.append(url); });
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, QStringList { QStringLiteral("qx://activity/3") });
    EXPECT_TRUE(opened.isEmpty()) << "a gone opener opens nothing rather than falling back";
}

} // namespace
