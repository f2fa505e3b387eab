#pragma once

// A member (1001) finding friends on a fake server: recommendations, nickname search,
// friend requests, the address book and the MSN directory are the test's, and so are
// the device's address book and text-message carrier.

#include "people/addfriends/InstallAddFriends.h"
#include "people/addfriends/QXThirdPartyUser.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Button.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "shell/alert/InstallShellAlerts.h"
#include "tests/people/friends/FriendsTestSupport.h"
#include "tests/support/FakeContacts.h"
#include "tests/support/FakeTextMessageSender.h"
#include "tests/support/LaterReply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace addfriendstest {

using friendstest::userJson;

inline FakeServerReply listReply(const QString& key, const QJsonArray& items, qint64 count = -1)
{
    return FakeServerReply::json(QJsonDocument(
        QJsonObject { { "@count", count < 0 ? items.size() : count },
            { key, items } }).toJson());
}

inline FakeServerReply errorReply(int status, int code)
{
    return FakeServerReply::json(
        QJsonDocument(QJsonObject { { "error", QJsonObject { { "@code", code } } } }).toJson(),
        status);
}

class AddFriendsScreenTest : public friendstest::FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        AppAccount::installModelHooks();
        // Rows with a link open it as in the app.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
        installShellAlerts();
        installAddFriends();
        server.route("POST", QStringLiteral("users/1001/friends/*"),
            [this](const FakeServerRequest&) { return friendReply; });
        server.route("POST", QStringLiteral("users/1001/friends.cn.json"),
            [this](const FakeServerRequest&) { return friendReply; });
    }

    void TearDown() override
    {
        if (window)
            ModalPresenter::forWindow(window.get())->dismissAll();
        TableViewDelegate::setUrlOpener({});
        FriendsScreenTest::TearDown();
    }

    // The alert on top: "title|message", "loading|message", or empty.
    static QString topAlert()
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    static bool waitForAlert(const QString& expected)
    {
        return QTest::qWaitFor([&] { return topAlert() == expected; }, 5000);
    }

    // Answers the alert or sheet on top with its button `title`, as a finger would.
    ::testing::AssertionResult answer(const QString& title)
    {
        std::optional<DriverResult> result;
        driver->run(QStringLiteral("alert ") + title, [&](const DriverResult& r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
            return ::testing::AssertionFailure() << "no answer";
        // The overlay has gone and what the answer set off has run.
        if (!QTest::qWaitFor(
                [&] { return ScreenDriverSettle::busyWith(window.get()).isEmpty(); }, 5000))
            return ::testing::AssertionFailure() << "still busy after the answer";
        QCoreApplication::processEvents();
        if (!result->ok)
            return ::testing::AssertionFailure() << qPrintable(result->message);
        return ::testing::AssertionSuccess();
    }

    // A finger on the text (a label, a button's title or its accessible name).
    ::testing::AssertionResult tapOn(const QString& text)
    {
        const DriverResult tapped = driver->tap(text);
        QCoreApplication::processEvents();
        if (!tapped.ok)
            return ::testing::AssertionFailure() << qPrintable(tapped.message);
        return ::testing::AssertionSuccess();
    }

    // A sheet's button, tapped.
    ::testing::AssertionResult choose(const QString& title)
    {
        Button* button = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (button = ChoiceOverlay::answerButton(window.get(), title)); }, 5000))
            return ::testing::AssertionFailure() << "no button " << qPrintable(title);
        // Up and still: a tap while the sheet slides lands on its shield.
        if (!QTest::qWaitFor([&] { return driver->find(title, true).has_value(); }, 5000))
            return ::testing::AssertionFailure() << "button covered " << qPrintable(title);
        const DriverResult tapped = driver->tap(title);
        QCoreApplication::processEvents();
        if (!tapped.ok)
            return ::testing::AssertionFailure() << qPrintable(tapped.message);
        return ::testing::AssertionSuccess();
    }

    // Rows of a sectioned list as text: "[title]", then each user's nickname or
    // contact's name.
    static QStringList listed(TableScreen* screen)
    {
        QStringList out;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        if (!source)
            return out;
        for (const TableSection& section : source->sections()) {
            if (!section.title.isEmpty())
                out << QStringLiteral("[%1]").arg(section.title);
            for (const TableItemPtr& item : section.items) {
                if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
                    out << user->nickname();
                else if (const auto contact = TableObjectItem<QXThirdPartyUser>::objectOf(item))
                    out << contact->name();
                else if (const auto* text = dynamic_cast<const TableTextItem*>(item.get()))
                    out << text->text();
                else
                    out << QStringLiteral("<row>");
            }
        }
        return out;
    }

    template <class Cell> Cell* cellShowing(TableScreen* screen, const QString& name)
    {
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            auto* row = qobject_cast<Cell*>(cell);
            if (row && row->nameLabel()->text() == name)
                return row;
        }
        return nullptr;
    }

    FakeServerReply friendReply = FakeServerReply::json("{}");
    FakeContacts contacts;
    FakeTextMessageSender carrier;
};

} // namespace addfriendstest
