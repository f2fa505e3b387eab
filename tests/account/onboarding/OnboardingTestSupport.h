#pragma once

#include "account/onboarding/InstallOnboarding.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

// A guest with an anonymous session on a window whose routes open the onboarding
// screens; the screens of other subsystems the onboarding opens are stand-ins that
// record their opening ("SigninViewController", "WelcomeDetailViewController 7").
class OnboardingTest : public ServerTestFixture
{
protected:
    // Tests compare the request's anonymitySession value against this token, so its space and
    // non-ASCII letter have to come through the request unchanged.
    static inline const QString kGuestToken = QStringLiteral("guest token/é");

    class StandIn final : public Screen
    {
    public:
        explicit StandIn(const QString& name)
        {
            setTitle(name);
            new Label(name, this);
        }
    };

    void SetUp() override
    {
        ServerTestFixture::SetUp();
        AppAccount::account().cleanAccount();
        AppAccount::account().setBackendToken(kGuestToken);
        // Time scale 0 makes every animation end at once, so fades finish inside settle(); a test
        // that needs a fade still running sets the scale back to 1.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installOnboarding();
        AppMap* map = AppMap::map();
        map->loadMap();
        for (const char* name : { "SigninViewController", "SignupViewController" }) {
            const QString className = QString::fromLatin1(name);
            // The factory ignores the id and records only the class name, so a test can check
            // which screen a tap opened.
            map->registerScreen(className, [this, className](qint64) {
                opened << className;
                return std::make_unique<StandIn>(className);
            });
        }
        // Registered with an init selector so the route's id reaches the factory; it records
        // entries such as "WelcomeDetailViewController 2".
        map->registerScreen(QStringLiteral("WelcomeDetailViewController"),
            QStringLiteral("initWithMediaId:"), [this](qint64 id) {
                opened << QStringLiteral("WelcomeDetailViewController %1").arg(id);
                return std::make_unique<StandIn>(QStringLiteral("detail"));
            });
        window = std::make_unique<Window>();
        map->navigator()->setWindow(window.get());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The window goes first and its deferred deletes are flushed while the style sheet and the
        // server fixture still exist.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    static void settle()
    {
        // Three rounds also run events and deletions that were posted while earlier ones were
        // being handled.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A page of home-page photos as the server sends it: ids from `first`, `count` of
    // them, the total `total`.
    static QByteArray photoPage(int first, int count, int total)
    {
        QJsonArray media;
        for (int i = 0; i < count; ++i) {
            const int id = first + i;
            // For example, photoPage(26, 3, 60) lists ids 26, 27 and 28, each captioned and
            // pointed at its own media path.
            media.append(QJsonObject { { "id", id }, { "type", 1 },
                { "description", QStringLiteral("照片%1").arg(id) },
                { "url", QStringLiteral("media/%1.jpg").arg(id) } });
        }
        // "@count" is set apart from the length of "medium", so a test can claim more photos than
        // the page carries or send an empty page with a nonzero total.
        return QJsonDocument(QJsonObject { { "@count", total }, { "medium", media } }).toJson();
    }

    QStringList opened;
    std::unique_ptr<Window> window;
};
