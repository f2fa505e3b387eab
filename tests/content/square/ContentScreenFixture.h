#pragma once

// A member (1001) on a fake server, a window with a navigation stack to push a screen
// onto as the app does, and the routes the screen opens recorded instead of shown.

#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace contenttest {

inline QJsonObject mediumJson(qint64 id, int type, const QString& body)
{
    return QJsonObject { { "id", id }, { "mediumType", type }, { "description", body },
        { "urlV3_1", QStringLiteral("/media/photo-%1.jpg").arg(id) },
        { "creator",
            QJsonObject {
                { "id", 2000 + id }, { "nickname", QStringLiteral("咕友%1").arg(id) } } } };
}

class ContentScreenFixture : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        AppMap::map()->loadMap();
        // Media details are another screen's: record the routes asked for.
        for (const char* initialiser :
            { "initWithMediaId:", "initWithPhotoId:", "initWithFeelingId:" }) {
            const QString name = QString::fromLatin1(initialiser);
            AppMap::map()->registerScreen(QStringLiteral("MediaDetailViewController"), name,
                [this, name](qint64 id) -> std::unique_ptr<Screen> {
                    opened << QStringLiteral("%1%2").arg(name).arg(id);
                    return nullptr;
                });
        }
        // As the app does at start: a tapped linked row opens its route.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
        window = std::make_unique<Window>();
        AppMap::map()->navigator()->setWindow(window.get());
        driver = std::make_unique<ScreenDriver>(window.get());
    }

    void TearDown() override
    {
        TableViewDelegate::setUrlOpener({});
        driver.reset();
        window.reset();
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    // Shows `screen` pushed over `depth` screens and waits for its first load.
    template <class S> S* show(S* screen, int depth = 1)
    {
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        for (int i = 1; i < depth; ++i)
            stack->push(std::make_unique<Screen>(), false);
        stack->push(std::unique_ptr<Screen>(screen), false);
        waitIdle(screen);
        return screen;
    }

    // Waits until the screen's model has ended a load (finished or failed) and runs
    // nothing.
    static void waitIdle(TableScreen* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [screen] {
                const RequestModel* model = screen->model();
                return model && !model->isLoading() && (model->isLoaded() || model->hasError());
            },
            5000));
        QCoreApplication::processEvents();
    }

    // Media details open as plain screens pushed onto the stack (still recorded), for
    // tests that follow the member into them and back.
    void openDetailsAsScreens()
    {
        for (const char* initialiser :
            { "initWithMediaId:", "initWithPhotoId:", "initWithFeelingId:" }) {
            const QString name = QString::fromLatin1(initialiser);
            AppMap::map()->registerScreen(QStringLiteral("MediaDetailViewController"), name,
                [this, name](qint64 id) -> std::unique_ptr<Screen> {
                    opened << QStringLiteral("%1%2").arg(name).arg(id);
                    auto detail = std::make_unique<Screen>();
                    detail->setTitle(QStringLiteral("详情"));
                    return detail;
                });
        }
    }

    // Taps the row showing `text` once: one screen is pushed over the list, and one Back
    // brings the list back.
    void expectOneScreenPerTap(const QString& text)
    {
        Screen* list = stack->topScreen();
        const int depth = stack->count();
        const qsizetype before = opened.size();
        ASSERT_TRUE(driver->tap(text).ok) << driver->describeWindow().toStdString();
        EXPECT_EQ(opened.size(), before + 1) << opened.join(u' ').toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !stack->isTransitioning() && stack->topScreen() != list; }, 3000));
        EXPECT_EQ(stack->count(), depth + 1);
        ASSERT_TRUE(driver->back().ok);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !stack->isTransitioning() && stack->topScreen() == list; }, 3000));
        EXPECT_EQ(stack->count(), depth);
    }

    // What the "更多" row of a list shows.
    static inline const QString kMoreRow = QStringLiteral("点击加载更多...");

    // Drags the list up a screenful at a time until a row showing exactly `text` can be
    // tapped; false when none shows by the list's end (a few dozen drags at most).
    bool scrollToTappable(const QString& text)
    {
        for (int i = 0; i < 40; ++i) {
            if (const auto match = driver->find(text, true); match && match->text == text)
                return true;
            if (!driver->swipe(QPoint(160, 400), QPoint(160, 120)).ok)
                return false;
            QCoreApplication::processEvents();
        }
        return false;
    }

    QList<FakeServerRequest> requestsTo(const QString& path) const
    {
        QList<FakeServerRequest> found;
        for (const FakeServerRequest& request : server.requests()) {
            if (request.apiPath == path)
                found << request;
        }
        return found;
    }

    QStringList opened;
    std::unique_ptr<Window> window;
    std::unique_ptr<ScreenDriver> driver;
    Screen* root = nullptr;
    NavigationStack* stack = nullptr;
};

} // namespace contenttest
