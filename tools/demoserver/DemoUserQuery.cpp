/*
 * Each factory builds a DemoUserQuery as a kind plus the values to bind, in the order their ?
 * marks appear in source(). source() and order() pick fixed SQL text by kind, and demoUserPage
 * joins that text into a count and a page query. nicknameContains is the only factory that changes
 * its input: it escapes LIKE wildcards and wraps the text in %.
 */
#include "tools/demoserver/DemoUserQuery.h"

DemoUserQuery DemoUserQuery::friendsOf(qint64 userId)
{
    return { Kind::FriendsOf, { userId } };
}

DemoUserQuery DemoUserQuery::blockedBy(qint64 userId)
{
    return { Kind::BlockedBy, { userId } };
}

DemoUserQuery DemoUserQuery::invitedTo(qint64 eventId, qint64 inviterId)
{
    return { Kind::InvitedTo, { eventId, inviterId } };
}

DemoUserQuery DemoUserQuery::signedUpFor(qint64 eventId)
{
    return { Kind::SignedUpFor, { eventId } };
}

DemoUserQuery DemoUserQuery::nicknameContains(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first; if they were doubled afterwards, the backslashes put before %
    // and _ would be doubled too. Example: "a_b%" becomes the pattern "%a\_b\%%".
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return { Kind::NicknameContains, { QString(u'%' + escaped + u'%') } };
}

QString DemoUserQuery::source() const
{
    switch (kind) {
    case Kind::FriendsOf:
        return QStringLiteral("relations JOIN users ON users.id = relations.to_id"
                              " WHERE relations.from_id = ? AND relations.kind = 'friend'");
    case Kind::BlockedBy:
        return QStringLiteral("relations JOIN users ON users.id = relations.to_id"
                              " WHERE relations.from_id = ? AND relations.kind = 'block'");
    case Kind::InvitedTo:
        return QStringLiteral("invitations JOIN users ON users.id = invitations.user_id"
                              " WHERE invitations.event_id = ? AND invitations.inviter_id = ?");
    case Kind::SignedUpFor:
        // The subquery keeps one event's sign-ups. Its single ? takes the event id, and joined_at
        // is the column order() sorts by.
        return QStringLiteral("users JOIN (SELECT user_id AS joined_id, created AS joined_at"
                              " FROM participants WHERE event_id = ?) AS joined"
                              " ON users.id = joined.joined_id");
    case Kind::NicknameContains:
        // The ESCAPE '\' clause makes the backslashes added by nicknameContains mark literal % and
        // _.
        return QStringLiteral("users WHERE nickname LIKE ? ESCAPE '\\'");
    }
    // Every Kind returns inside the switch, so the end is reached only by a value outside the
    // enum.
    Q_UNREACHABLE();
    return {};
}

QString DemoUserQuery::order() const
{
    switch (kind) {
    case Kind::FriendsOf:
        // Each of the first four orders ends on users.id or invitations.rowid, so rows with the
        // same time keep one order from page to page.
        return QStringLiteral("users.login_time DESC, users.id");
    case Kind::BlockedBy:
        return QStringLiteral("relations.created DESC, users.id");
    case Kind::InvitedTo:
        return QStringLiteral("invitations.created, invitations.rowid");
    case Kind::SignedUpFor:
        return QStringLiteral("joined.joined_at, users.id");
    case Kind::NicknameContains:
        return QStringLiteral("login_time ASC");
    }
    Q_UNREACHABLE();
    return {};
}
