/*
 * Checks the shell's navigation look on a live window whose stack starts with one titled root
 * screen. Each later screen should get its own styled back item, unless the screen declines one or
 * brings its own left item. A tap on the back item pops one screen, and the bar paints a blue-teal
 * background until it is given its own painter. SetUp installs the look before building the window
 * and stack, so every push in a test sees it. settle waits out push and pop transitions before the
 * bar is read. The last test shows that the shell style hook alone brings back both the style
 * sheet and the navigation look.
 */
#include "core/app/CoreHooks.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "shell/style/InstallShellStyle.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QPainter>
#include <QTest>

namespace {

// A screen with only a title, so tests can push several and tell them apart by what
// topScreen()->title() returns.
class TitledScreen : public Screen
{
public:
    explicit TitledScreen(const QString& title) { setTitle(title); }
};

// A compose-like screen that puts its own close button once loaded.
class OwnButtonsScreen final : public TitledScreen
{
public:
    using TitledScreen::TitledScreen;
    // Declines the back item, so the stack must leave the bar's left slot empty for this screen.
    bool wantsBackItem() const override { return false; }
};

class QXNavigationStyleTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        QXNavigationStyle::install();
        m_window = std::make_unique<Window>();
        // The stack is created with new and never deleted here; it is handed to the window, and
        // the window is reset in TearDown.
        m_stack = new NavigationStack(std::make_unique<TitledScreen>(QStringLiteral("首页")));
        m_window->setRootScreen(m_stack);
        m_window->show();
    }

    void TearDown() override
    {
        // Reset before the base TearDown, so the window and the stack it was given are gone before
        // the base class tears down.
        m_window.reset();
        ShellStyleTest::TearDown();
    }

    void settle()
    {
        (void)QTest::qWaitFor([this] { return !m_stack->isTransitioning(); }, 2000);
        QCoreApplication::processEvents();
    }

    [[nodiscard]] QXBarButtonItem* backItem() const
    {
        // qobject_cast gives null both when there is no back item and when the item is some other
        // type, so either case reads as "no styled back item".
        return qobject_cast<QXBarButtonItem*>(m_stack->currentBackItem());
    }

    std::unique_ptr<Window> m_window;
    NavigationStack* m_stack = nullptr;
};

TEST_F(QXNavigationStyleTest, SecondAndLaterScreensGetTheStyledBackButton)
{
    EXPECT_EQ(m_stack->currentBackItem(), nullptr) << "the root never gets one";
    EXPECT_EQ(m_stack->navigationBar()->leftItem(), nullptr);

    // Pushed without animation (false); settle still runs so posted events are handled before the
    // bar is read.
    m_stack->push(std::make_unique<TitledScreen>(QStringLiteral("资料")), false);
    settle();
    QXBarButtonItem* back = backItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), QXBarButtonKindBack);
    // A 44x44 size and the backBarButton: selector are what the installed look gives the back
    // item.
    EXPECT_EQ(back->size(), QSize(44, 44));
    EXPECT_EQ(back->button()->selector(), QStringLiteral("backBarButton:"));
    EXPECT_EQ(m_stack->navigationBar()->leftItem(), back);

    m_stack->push(std::make_unique<TitledScreen>(QStringLiteral("相册")), false);
    settle();
    ASSERT_TRUE(backItem());
    EXPECT_NE(backItem(), back) << "each screen has its own";

    // A tap on the back button pops one screen, animated.
    touch::tap(backItem()->button());
    // The tap's pop is animated, so settle is what lets count() drop from 3 to 2 before it is
    // checked.
    settle();
    EXPECT_EQ(m_stack->count(), 2);
    EXPECT_EQ(m_stack->topScreen()->title(), QStringLiteral("资料"));
    // The second screen gets back the same item object it had before it was covered, not a new
    // one.
    EXPECT_EQ(backItem(), back);
}

TEST_F(QXNavigationStyleTest, ScreensWithTheirOwnButtonsGetNoBackButton)
{
    m_stack->push(std::make_unique<OwnButtonsScreen>(QStringLiteral("发布")), false);
    settle();
    EXPECT_EQ(m_stack->currentBackItem(), nullptr);
    EXPECT_EQ(m_stack->navigationBar()->leftItem(), nullptr);

    // This screen does not decline a back item, but its left item is set before the push; the
    // stack shows that item and makes no back item.
    auto* own = new TitledScreen(QStringLiteral("编辑"));
    auto* close = new QXBarButtonItem(QXBarButtonKindCancel, nullptr, [] {});
    own->setLeftBarItem(close);
    // The raw pointer goes into the unique_ptr here, so the stack owns the screen and the close
    // item it holds.
    m_stack->push(std::unique_ptr<Screen>(own), false);
    settle();
    EXPECT_EQ(m_stack->navigationBar()->leftItem(), close);
    EXPECT_EQ(m_stack->currentBackItem(), nullptr);
}

TEST_F(QXNavigationStyleTest, BarsDrawTheBackgroundImageUnlessTheyHaveTheirOwn)
{
    auto* right = new QXBarButtonItem(QXBarButtonKindSave, nullptr, [] {});
    auto* second = new TitledScreen(QStringLiteral("设置"));
    second->setRightBarItem(right);
    m_stack->push(std::unique_ptr<Screen>(second), false);
    settle();

    NavigationBar* bar = m_stack->navigationBar();
    // Samples the bar itself, two pixels down at mid-width, where a title and a single right item
    // leave bare background.
    const QImage drawn = bar->grab().toImage();
    keepPicture(m_window->grabImage(), QStringLiteral("navigation-bar.png"));
    // A spot of bare bar between the title and the items: the image's blue-teal.
    const QColor colour = drawn.pixelColor(drawn.width() / 2, 2);
    // Blue more than 40 above red, and green above red, accept the blue-teal look without pinning
    // exact channel values.
    EXPECT_GT(colour.blue(), colour.red() + 40);
    EXPECT_GT(colour.green(), colour.red());

    // The photo editor's bars keep their own look.
    bar->setBackgroundPainter([](QPainter& p, const QRect& r) { p.fillRect(r, Qt::black); });
    // A bar with its own painter draws with that painter instead of the shared background, so the
    // same spot reads exactly black.
    EXPECT_EQ(bar->grab().toImage().pixelColor(bar->width() / 2, 2), QColor(Qt::black));
}

TEST_F(QXNavigationStyleTest, ShellStyleHookInstallsTheSheetAndTheNavigationLook)
{
    // Undoes SetUp's install and resets the global sheet, so only the hook below can bring the
    // look back.
    QXNavigationStyle::uninstall();
    StyleSheet::resetForTests();
    installShellStyle();
    CoreHooks::styleSheet().install();
    // The hook's sheet must be the shell's default sheet, and the back item on the next push shows
    // the navigation look came with it.
    EXPECT_TRUE(dynamic_cast<QXDefaultStyleSheet*>(&StyleSheet::globalStyleSheet()));

    m_stack->push(std::make_unique<TitledScreen>(QStringLiteral("消息")), false);
    settle();
    EXPECT_TRUE(backItem());
    // Clears the hooks so later tests do not inherit them.
    CoreHooks::resetForTests();
}

} // namespace
