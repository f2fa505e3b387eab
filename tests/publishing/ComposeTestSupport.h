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
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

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
class ComposeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installShellAlerts();
        installPublishing();
        m_stack = new NavigationStack(new Screen);
        m_window.setRootScreen(m_stack);
        m_window.makeKeyAndVisible();
        QApplication::setActiveWindow(&m_window);
        m_driver = std::make_unique<ScreenDriver>(&m_window);
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        settle();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
    }

    /// Pushes a compose screen of `type` and lets it settle.
    TestComposeScreen* open(int type, int maxCharacters = QXPostController::kDefaultMaxCharacters)
    {
        auto* screen = new TestComposeScreen(type, maxCharacters);
        m_stack->push(screen, false);
        settle();
        return screen;
    }

    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// Runs a script line and waits for its end.
    DriverResult runLine(const QString& line)
    {
        std::optional<DriverResult> result;
        m_driver->run(line, [&](const DriverResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000)) << qPrintable(line);
        if (result && !result->ok)
            ADD_FAILURE() << qPrintable(line) << ": " << qPrintable(result->message);
        return result.value_or(DriverResult::failure(QStringLiteral("no answer")));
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

    /// Saves the window when DUV_SCREENSHOT_DIR is set; returns the picture.
    QImage screenshot(const QString& name)
    {
        settle();
        const QImage image = m_window.grab().toImage();
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(QDir(dir).filePath(name));
        }
        return image;
    }

    Window m_window;
    NavigationStack* m_stack = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
};
