/*
 * Base fixture for row template tests. SetUp pins the default time zone and installs model hooks
 * that report m_level as the traffic level and kMediaServer as the media server. It also installs
 * the style sheet and shell list and signs in as a member. TearDown removes the styles, hooks and
 * zone before the base teardown. Helpers build users, media and activities with fixed values,
 * switch the account between member and guest, and turn a row's styled text into comparable plain
 * text.
 */
#pragma once

#include "core/app/AppAccount.h"
#include "core/model/QXActivity.h"
#include "core/model/QXComment.h"
#include "core/model/QXMedia.h"
#include "core/model/QXModelHooks.h"
#include "core/model/QXNotify.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/kit/IcuDateFormat.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/AppStateTestFixture.h"

#include <QTimeZone>

// Rows filled as a member (id kMe) sees them, in Beijing time, with pictures served
// from kMediaServer at the high traffic level and the app's list styles.
class ContentTemplateTest : public AppStateTestFixture
{
protected:
    // The id signInAsMember gives the account; the guest account uses id 0.
    static constexpr qint64 kMe = 42;
    static constexpr const char* kZone = "Asia/Shanghai";
    static inline const QString kMediaServer = QStringLiteral("http://media.test");
    static inline const QString kThumbnail = QStringLiteral("/photo/origin/7.jpg");

    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        IcuDateFormat::setDefaultTimeZone(kZone);
        // trafficLevel captures this and reads m_level on each call, so a test can change the
        // level between rows. TearDown resets the hooks so the capture does not outlive the
        // fixture.
        QXModelHooks::install({
            .trafficLevel = [this] { return m_level; },
            .mediaServer = [] { return kMediaServer; },
        });
        QXDefaultStyleSheet::install();
        installShellList();
        signInAsMember();
    }

    void TearDown() override
    {
        QXDefaultStyleSheet::removeCategoriesForTests();
        QXModelHooks::reset();
        // An empty zone name clears the default set in SetUp.
        IcuDateFormat::setDefaultTimeZone({});
        AppStateTestFixture::TearDown();
    }

    static void signInAsMember()
    {
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setId(kMe);
    }

    static void signInAsGuest()
    {
        AppAccount::account().setType(QXAccountTypeAnonymous);
        AppAccount::account().setId(0);
    }

    // Builds times in kZone, so they match the default zone set in SetUp whatever the machine's
    // own zone is.
    static QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(kZone));
    }

    static QXUserPtr user(qint64 id, const QString& nickname)
    {
        auto person = std::make_shared<QXUser>();
        person->setId(id);
        person->setNickname(nickname);
        return person;
    }

    static QXMediaPtr medium(qint64 id, int type, const QXUserPtr& creator, const QString& body,
        const QString& thumbnail = {})
    {
        auto media = std::make_shared<QXMedia>();
        media->setId(id);
        media->setMediaType(type);
        media->setCreator(creator);
        media->setBody(body);
        media->setThumbnail(thumbnail);
        return media;
    }

    /// An event from 15:00 on 1 June 2013 for two days at the place `remark`.
    static QXActivityPtr activity(qint64 id, const QXUserPtr& creator, const QString& body,
        const QString& thumbnail = {}, const QString& remark = {})
    {
        auto event = std::make_shared<QXActivity>();
        event->setId(id);
        event->setCreator(creator);
        event->setBody(body);
        event->setThumbnail(thumbnail);
        event->setStartTime(local(2013, 6, 1, 15, 0));
        event->setFinishedTime(local(2013, 6, 3, 15, 0));
        // A location is attached only for a non-empty remark, so an event given no remark has no
        // location object at all.
        if (!remark.isEmpty()) {
            auto place = std::make_shared<QXLocation>();
            place->setRemark(remark);
            event->setLocation(place);
        }
        return event;
    }

    /// What a row reads, without the line an empty last block may leave.
    static QString shown(const StyledTextPtr& text)
    {
        // A null text reads as an empty string. Every trailing newline is chopped, so "a\n\n"
        // becomes "a".
        QString plain = text ? text->plainText() : QString();
        while (plain.endsWith(u'\n'))
            plain.chop(1);
        return plain;
    }

    /// The picture of kThumbnail at `quality`, as the media server names its sizes.
    static QString imageAt(int quality) { return QXUtilities::imagePath(kThumbnail, quality); }

    // The default level for every test; a test that needs another level changes it directly.
    QXTrafficControlLevel m_level = QXTrafficHigh;
};
