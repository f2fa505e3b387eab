/*
 * Checks the compose screen's post bar. Its six tabs are laid out 45 wide from the left; hidden
 * tabs close ranks and shown ones return to slot order. An arrow under the chosen tab glides there
 * unless a text field has focus, and every choice is reported, even a repeat. New tab items
 * replace the old tabs, a disabled tab is covered by a loading view, and the remaining-characters
 * label turns red only past its limit. SetUp installs the shell list styles before building a
 * 320x40 bar with the six compose items, and the icon and drawing checks rely on those styles.
 */
#include "shell/compose/QXPostBar.h"

#include "platform/framework/TextStyle.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "shell/compose/QXPostHintLabel.h"
#include "shell/compose/QXPostTab.h"
#include "shell/list/InstallShellList.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The compose screen's slots, in order.
enum Slot { EmojiSlot, VoiceSlot, PhotoSlot, PlaceSlot, ShareSlot, EventSlot };

// One style selector per slot, in Slot order; tab i's selector is checked against entry i.
const QStringList kTabStyles { "postEmojiTab:", "postVoiceTab:", "postPhotoTab:", "postPlaceTab:",
    "postShareTab:", "postEventTab:" };

QList<TabItem> composeItems()
{
    QList<TabItem> items;
    for (const QString& style : kTabStyles)
        items.append(TabItem { style, 0 });
    return items;
}

class QXPostBarTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        installShellList();
        m_bar = std::make_unique<QXPostBar>(QRect(0, 0, 320, 40));
        m_bar->setTabItems(composeItems());
    }

    void TearDown() override
    {
        m_bar.reset();
        ShellStyleTest::TearDown();
    }

    // Collects the x of each tab that is not hidden, in tab order, to show the visible ones pack
    // from the left with no gaps.
    [[nodiscard]] QList<int> visibleTabXs() const
    {
        QList<int> xs;
        for (QXPostTab* tab : m_bar->tabViews()) {
            if (!tab->isHidden())
                xs.append(tab->x());
        }
        return xs;
    }

    std::unique_ptr<QXPostBar> m_bar;
};

TEST_F(QXPostBarTest, TabsStandSideBySideAndHiddenOnesCloseRanks)
{
    ASSERT_EQ(m_bar->count(), 6);
    EXPECT_EQ(m_bar->styleName(), QStringLiteral("postBar"));
    for (int i = 0; i < m_bar->count(); ++i) {
        // Tab i sits at 45*i, so the six tabs span 270 of the bar's 320 points, which layoutTabs
        // reports.
        EXPECT_EQ(m_bar->tabView(i)->geometry(), QRect(45 * i, 0, 45, 40)) << i;
        EXPECT_EQ(m_bar->tabView(i)->selector(), kTabStyles.at(i)) << i;
        EXPECT_EQ(m_bar->tabView(i)->tabBar(), m_bar.get());
    }
    EXPECT_EQ(m_bar->layoutTabs(), QSize(270, 40));

    // A wall post shows neither photos nor events.
    m_bar->tabView(PhotoSlot)->setHidden(true);
    m_bar->tabView(EventSlot)->setHidden(true);
    EXPECT_EQ(visibleTabXs(), (QList<int> { 0, 45, 90, 135 }));
    EXPECT_EQ(m_bar->tabView(PlaceSlot)->x(), 90);
    EXPECT_EQ(m_bar->tabView(ShareSlot)->x(), 135);

    // Shown again, a tab takes its place in slot order back.
    m_bar->tabView(PhotoSlot)->setHidden(false);
    // Photo returns to 90 and pushes place and share back out by 45 each.
    EXPECT_EQ(m_bar->tabView(PhotoSlot)->x(), 90);
    EXPECT_EQ(m_bar->tabView(PlaceSlot)->x(), 135);
    EXPECT_EQ(m_bar->tabView(ShareSlot)->x(), 180);
}

TEST_F(QXPostBarTest, ChoosingATabReportsItEveryTimeAndMovesTheArrow)
{
    EXPECT_EQ(m_bar->selectedTabIndex(), 0);
    // The arrow is 10x5, 17 in from its tab's left, and 35 down, so its bottom meets the bar's
    // 40-point height.
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(17, 35, 10, 5));
    EXPECT_FALSE(m_bar->arrowView()->isHidden());

    QSignalSpy spy(m_bar.get(), &QXPostBar::tabSelected);
    touch::tap(m_bar->tabView(PlaceSlot));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(PlaceSlot));
    EXPECT_EQ(m_bar->selectedTabIndex(), int(PlaceSlot));
    // Place is at 135, so the arrow's x is 135+17=152.
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(135 + 17, 35, 10, 5));

    // The same tab again, by touch and from code: reported both times.
    touch::tap(m_bar->tabView(PlaceSlot));
    m_bar->setSelectedTabIndex(PlaceSlot);
    // Two more choices of the same index both emit, so the spy holds three signals in all.
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(2).at(0).toInt(), int(PlaceSlot));

    // Choosing moves the arrow only; marking is the compose screen's.
    for (QXPostTab* tab : m_bar->tabViews())
        EXPECT_FALSE(tab->isSelected());

    // The arrow follows its tab when an earlier one hides, and goes under a hidden tab.
    m_bar->tabView(VoiceSlot)->setHidden(true);
    // Hiding voice moves place from 135 to 90, and the arrow follows it to 107.
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(90 + 17, 35, 10, 5));
    m_bar->tabView(PlaceSlot)->setHidden(true);
    // The arrow hides while its chosen tab is hidden and comes back when the tab is shown.
    EXPECT_TRUE(m_bar->arrowView()->isHidden());
    m_bar->tabView(PlaceSlot)->setHidden(false);
    EXPECT_FALSE(m_bar->arrowView()->isHidden());

    m_bar->setArrowHidden(true);
    EXPECT_TRUE(m_bar->isArrowHidden());
    EXPECT_TRUE(m_bar->arrowView()->isHidden());
    m_bar->setSelectedTabIndex(EmojiSlot);
    // setArrowHidden overrides choosing: picking emoji while it is set leaves the arrow hidden.
    EXPECT_TRUE(m_bar->arrowView()->isHidden());
    m_bar->setArrowHidden(false);
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(17, 35, 10, 5));

    // An index without a tab chooses none.
    m_bar->setSelectedTabIndex(9);
    EXPECT_EQ(m_bar->selectedTabIndex(), QXPostBar::kNoTab);
    EXPECT_EQ(spy.last().at(0).toInt(), QXPostBar::kNoTab);
    EXPECT_TRUE(m_bar->arrowView()->isHidden());
}

TEST_F(QXPostBarTest, NewItemsReplaceTheTabsAndChooseTheFirst)
{
    m_bar->setSelectedTabIndex(ShareSlot);
    const QPointer<QXPostTab> old = m_bar->tabView(0);
    QSignalSpy spy(m_bar.get(), &QXPostBar::tabSelected);
    m_bar->setTabItems({ TabItem { "postPhotoTab:", 0 }, TabItem { "postEventTab:", 0 } });
    // The old tabs go through deferred deletion; flushing DeferredDelete events is what lets the
    // QPointer read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(m_bar->count(), 2);
    EXPECT_EQ(m_bar->findChildren<QXPostTab*>(Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(m_bar->selectedTabIndex(), 0);
    // New items select the first tab without emitting tabSelected.
    EXPECT_EQ(spy.size(), 0);
    EXPECT_EQ(m_bar->tabView(1)->item().title, QStringLiteral("postEventTab:"));

    // An empty item list leaves nothing to select, so the index is kNoTab and the arrow hides.
    m_bar->setTabItems({});
    EXPECT_EQ(m_bar->selectedTabIndex(), QXPostBar::kNoTab);
    EXPECT_TRUE(m_bar->arrowView()->isHidden());
}

TEST_F(QXPostBarTest, OnlyAMarkedTabShowsItsPressedIcon)
{
    const QStringList kinds { "emoji", "voice", "photo", "place", "share", "event" };
    for (int i = 0; i < kinds.size(); ++i) {
        QXPostTab* tab = m_bar->tabView(i);
        const QString plain = QStringLiteral("bundle://postbar-button-%1@2x.png").arg(kinds.at(i));
        const QString pressed
            = QStringLiteral("bundle://postbar-button-%1-pressed@2x.png").arg(kinds.at(i));
        EXPECT_EQ(imagesOf(tab->currentStyle()), QStringList { plain }) << str(kinds.at(i));
        // A finger on it is no mark.
        tab->setHighlighted(true);
        // Highlighting, as a finger on the tab, keeps the plain icon; only setSelected switches to
        // the pressed one.
        EXPECT_EQ(imagesOf(tab->currentStyle()), QStringList { plain }) << str(kinds.at(i));
        tab->setHighlighted(false);
        tab->setSelected(true);
        EXPECT_EQ(imagesOf(tab->currentStyle()), QStringList { pressed }) << str(kinds.at(i));
        tab->setSelected(false);
    }
}

TEST_F(QXPostBarTest, ADisabledTabIsCoveredAndStaysInItsSlot)
{
    QXPostTab* tab = m_bar->tabView(PhotoSlot);
    EXPECT_TRUE(tab->loadingView()->isHidden());
    // The covering loading view uses the bar's own style name.
    EXPECT_EQ(tab->loadingView()->styleName(), QStringLiteral("postBar"));

    tab->setEnabled(false);
    // When disabled, the loading view covers the whole tab, the tab keeps photo's x of 90, and a
    // tap emits nothing.
    EXPECT_FALSE(tab->loadingView()->isHidden());
    EXPECT_EQ(tab->loadingView()->geometry(), tab->rect());
    EXPECT_EQ(tab->x(), 90);
    QSignalSpy spy(m_bar.get(), &QXPostBar::tabSelected);
    touch::tap(tab);
    EXPECT_EQ(spy.size(), 0);

    tab->setEnabled(true);
    EXPECT_TRUE(tab->loadingView()->isHidden());
}

TEST_F(QXPostBarTest, TheArrowGlidesUnlessAKeyboardIsUp)
{
    // With a time scale of 1, the arrow's move is expected to still be running right after the
    // choice.
    Animator::setTimeScale(1);
    QWidget window;
    window.resize(320, 80);
    // The bar and a line edit share a real window, so a focused text field can stand in for a
    // raised keyboard.
    m_bar->setParent(&window);
    auto* text = new QLineEdit(&window);
    text->setGeometry(0, 40, 320, 40);
    window.show();

    m_bar->setSelectedTabIndex(ShareSlot);
    EXPECT_TRUE(Animator::isAnimating(m_bar->arrowView()));
    // Jumps the glide to its end so the final place can be checked: share at 180, giving 197.
    Animator::finishAll(m_bar->arrowView());
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(180 + 17, 35, 10, 5));

    QApplication::setActiveWindow(&window);
    text->setFocus();
    // Without real focus the keyboard case cannot be set up, so the test skips instead of failing.
    if (QApplication::focusWidget() != text)
        GTEST_SKIP() << "no keyboard focus on this platform";
    m_bar->setSelectedTabIndex(EmojiSlot);
    EXPECT_FALSE(Animator::isAnimating(m_bar->arrowView()));
    // With the text field focused, the arrow jumps straight to emoji with no animation.
    EXPECT_EQ(m_bar->arrowView()->geometry(), QRect(17, 35, 10, 5));
    // Detaches the bar so that destroying the stack-allocated window does not also delete it;
    // m_bar's unique_ptr deletes it in TearDown.
    m_bar->setParent(nullptr);
}

TEST_F(QXPostBarTest, CounterTurnsRedOnlyPastTheLimit)
{
    struct Case
    {
        QString text;
        int maxCharacters;
        QString shown;
        bool error;
    };
    const QString smile = QString::fromUcs4(U"\U0001F600");
    // Remaining is the limit minus UTF-16 units. The emoji counts as two, so 140 leaves 138, while
    // 139 'a' plus the emoji make 141, giving -1. Red starts only below zero: 300 of 300 shows 0
    // in grey.
    const QList<Case> cases {
        { QString(), 140, "140", false },
        { QString(3, QLatin1Char('a')), 300, "297", false },
        { QString(300, QLatin1Char('a')), 300, "0", false },
        { QString(301, QLatin1Char('a')), 300, "-1", true },
        { smile, 140, "138", false }, // two UTF-16 units
        { QString(139, QLatin1Char('a')) + smile, 140, "-1", true },
    };
    QXPostHintLabel label;
    for (const Case& c : cases) {
        label.setRemainingFor(c.text, c.maxCharacters);
        EXPECT_EQ(label.text(), c.shown) << str(c.shown);
        EXPECT_EQ(label.isOverLimit(), c.error) << str(c.shown);
        const StylePtr style = label.viewStyle();
        ASSERT_TRUE(style && style->part<TextStyle>()) << str(c.shown);
        const auto& params = style->part<TextStyle>()->params();
        // Over the limit the text is pure red; otherwise it is grey 150. Both are right-aligned in
        // the 10-point system font.
        EXPECT_EQ(params.color, c.error ? QColor(255, 0, 0) : QColor(150, 150, 150))
            << str(c.shown);
        EXPECT_TRUE(params.alignment & Qt::AlignRight);
        EXPECT_EQ(params.font, Fonts::system(10));
    }
}

TEST_F(QXPostBarTest, DrawsTheBarWithItsTabsArrowAndCounter)
{
    // Two tabs hidden, place marked, voice chosen and a counter at -12, so the shot holds a
    // pressed icon, the arrow and red digits.
    m_bar->tabView(PhotoSlot)->setHidden(true);
    m_bar->tabView(EventSlot)->setHidden(true);
    m_bar->tabView(PlaceSlot)->setSelected(true);
    m_bar->setSelectedTabIndex(VoiceSlot);
    auto* counter = new QXPostHintLabel(m_bar.get());
    counter->setGeometry(250, 0, 62, 40);
    counter->setRemaining(-12);
    m_bar->show();

    const QImage shot = m_bar->grab().toImage();
    keepPicture(shot, QStringLiteral("post-bar.png"));
    // grab returns device pixels; dividing by the ratio gives back the logical 320x40.
    ASSERT_EQ(shot.size() / shot.devicePixelRatio(), QSize(320, 40));
    // The counter's red digits stand at the right end.
    bool red = false;
    for (int y = 0; y < shot.height() && !red; ++y) {
        // Scans from logical x 250, where the counter starts, for a strongly red pixel.
        for (int x = int(250 * shot.devicePixelRatio()); x < shot.width() && !red; ++x) {
            const QColor colour = shot.pixelColor(x, y);
            red = colour.red() > 200 && colour.green() < 90 && colour.blue() < 90;
        }
    }
    EXPECT_TRUE(red);
    // Something is drawn in every visible tab.
    for (int slot : { EmojiSlot, VoiceSlot, PlaceSlot, ShareSlot }) {
        const QImage tab = m_bar->tabView(slot)->grab().toImage();
        // The reference spot is at the bar's far right, past the counter's right edge at 312, so
        // it shows only the bar's background.
        EXPECT_NE(
            tab.pixelColor(tab.width() / 2, tab.height() / 2), shot.pixelColor(shot.width() - 1, 2))
            << slot;
    }
}

} // namespace
