#pragma once

#include "platform/kit/Animator.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "publishing/InstallPublishing.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "publishing/compose/QXPostPaneRegistry.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/compose/QXPostBar.h"
#include "shell/compose/QXPostHintLabel.h"
#include "shell/compose/QXPostTab.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"
#include "support/OverlayTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A compose screen as a subclass makes it: a type and a limit.
class TestComposeScreen final : public QXPostController
{
public:
    explicit TestComposeScreen(int type, int maxCharacters = kDefaultMaxCharacters)
    {
        setType(type);
        setMaxCharacters(maxCharacters);
        setTitle(QStringLiteral("写点什么"));
        setPloceholder(QStringLiteral("说点什么吧..."));
    }
};

// A pane with a fixed value, for slots whose real pane lives elsewhere.
struct TestPaneItem final : QXPostItem
{
    QString name;
};

class TestPane final : public QXViewController, public QXPostControllerDelegate
{
public:
    explicit TestPane(QXPostPane pane)
        : m_pane(pane)
    {
        setTitle(QXPostTypes::tabStyle(pane));
    }
    QXPostItemPtr getSelectedValue() const override { return m_value; }
    void postControllerWillLoadViewController(QXPostController*, Screen*) override { ++loads; }

    QXPostPane m_pane;
    std::shared_ptr<TestPaneItem> m_value;
    int loads = 0;
};

// A key phone window with a navigation stack whose second screen is the compose screen,
// the app's styles and panes, instant animations and a driver.
class ComposeTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        installPublishing();
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window.setRootScreen(m_stack);
        QApplication::setActiveWindow(&m_window);
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        OverlayTest::TearDown();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
    }

    /// Pushes a compose screen of `type` and lets it settle.
    TestComposeScreen* open(int type, int maxCharacters = QXPostController::kDefaultMaxCharacters)
    {
        auto* screen = new TestComposeScreen(type, maxCharacters);
        m_stack->push(std::unique_ptr<Screen>(screen), false);
        settle();
        return screen;
    }

    /// A finger on the tab of `pane`.
    void tapTab(QXPostController* screen, int pane)
    {
        QXPostTab* tab = screen->postBar()->tabView(pane);
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->isVisible()) << pane;
        const QPoint at = tab->mapTo(&m_window, tab->rect().center());
        ASSERT_TRUE(m_driver->tapAt(at).ok) << pane;
        settle();
    }

    /// The indexes of the tabs on the bar.
    static QList<int> visibleTabs(QXPostController* screen)
    {
        QList<int> shown;
        for (int i = 0; i < screen->postBar()->count(); ++i) {
            if (!screen->postBar()->tabView(i)->isHidden())
                shown.append(i);
        }
        return shown;
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void screenshot(const QString& name)
    {
        settle();
        keepScreenshot(name);
    }

    NavigationStack* m_stack = nullptr;
};
