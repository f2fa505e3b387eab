/*
 * Shared helpers for the row tests: builders for users, cities and row texts shaped like a
 * template's, collectors of the texts a widget tree shows, and a fixture. The fixture signs kMe in
 * and installs the style sheet and shell list styles. It also installs model hooks whose relation
 * answers come from its `relations` map, and records profile routes in `opened`. Tests build rows
 * with person, city and rowText, lay them out, then compare shownTexts or labelTexts and `opened`
 * with what they expect.
 */
#pragma once

#include "core/app/AppAccount.h"
#include "core/model/QXModelHooks.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "shell/list/InstallShellList.h"
#include "tests/core/AppStateTestFixture.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QCoreApplication>
#include <QHash>

namespace rowstest {

// The signed-in member's id; any other person counts as a Stranger unless `relations` names them.
inline constexpr qint64 kMe = 42;

// Each call returns a fresh user, so a test can change one, for example clear its avatar, without
// touching others built with the same id.
inline QXUserPtr person(qint64 id, int gender = 1, const QString& nickname = QStringLiteral("小明"))
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setNickname(nickname);
    user->setGender(gender);
    // Nothing answers there: the default picture stays.
    user->setAvatar(QStringLiteral("http://127.0.0.1:1/avatar/origin/%1.jpg").arg(id));
    return user;
}

inline QXLocationPtr city(const QString& name)
{
    auto location = std::make_shared<QXLocation>();
    location->setCity(name);
    return location;
}

/// A row text as a template gives it: the person's name linking to the profile, then
/// the words.
inline StyledTextPtr rowText(const QXUserPtr& who, const QString& words)
{
    const qint64 id = who ? who->id() : 0;
    const QString name = who ? who->nickname().toHtmlEscaped() : QString();
    return StyledText::fromXhtml(
        QStringLiteral("<div><a class=\"listCreator:\" href=\"qx://user/%1\">%2</a>"
                       "<span class=\"listContent\">%3</span></div>")
            .arg(id)
            .arg(name, words.toHtmlEscaped()));
}

/// Every text a visible part of `root` shows.
inline QStringList shownTexts(const QWidget& root)
{
    QStringList texts;
    // Plain StyledViews are collected first and styled text views second, so the list follows
    // widget type, not position on screen. isVisibleTo asks whether the view would show once root
    // shows, so a hidden root still works.
    for (auto* view : root.findChildren<StyledView*>()) {
        if (view->isVisibleTo(&root) && !view->text().isEmpty())
            texts.append(view->text());
    }
    for (auto* view : root.findChildren<StyledTextView*>()) {
        // A styled text view counts whenever it has a text, even if that text's plain form is
        // empty.
        if (view->isVisibleTo(&root) && view->styledText())
            texts.append(view->styledText()->plainText());
    }
    return texts;
}

/// The texts of the given labels that show now, in order.
inline QStringList labelTexts(const QWidget& root, std::initializer_list<StyledView*> labels)
{
    QStringList texts;
    for (StyledView* label : labels) {
        // Null and empty labels are skipped, so the result keeps the caller's order but holds only
        // what shows.
        if (label && label->isVisibleTo(&root) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The member kMe signed in, the app's sheet and list styles, relations as a test sets
// them, and the profile route recorded instead of opened.
class RowsTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installShellList();
        signIn();
        // The relation hook answers Self for the signed-in id, else the entry in `relations`, else
        // Stranger. It reads `relations` at call time, so a test may fill the map after SetUp.
        QXModelHooks::install({ .accountId = [] { return AppAccount::account().id(); },
            .relation =
                [this](qint64 id) {
                    if (id == AppAccount::account().id())
                        return QXUserRelation::Self;
                    return relations.value(id, QXUserRelation::Stranger);
                } });
        AppMap::map()->loadMap();
        // Each profile route opened appends "profile <id>" to `opened` and yields no screen.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened.append(QStringLiteral("profile %1").arg(id));
                return nullptr;
            });
        // Link taps in table rows go through the app map, so they end in the recorder above.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
    }

    void TearDown() override
    {
        // Undoes SetUp's global settings so the next test starts with no URL opener, no model
        // hooks, no test style categories and a time scale of 1.
        TableViewDelegate::setUrlOpener({});
        QXModelHooks::reset();
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    static void signIn()
    {
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setId(kMe);
    }

    // Anonymous with id 0, so the relation hook then reports Self only for id 0.
    static void becomeGuest()
    {
        AppAccount::account().setType(QXAccountTypeAnonymous);
        AppAccount::account().setId(0);
    }

    QHash<qint64, QXUserRelation> relations;
    QStringList opened;
};

} // namespace rowstest
