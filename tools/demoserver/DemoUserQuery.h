#pragma once

#include <QString>
#include <QVariantList>

// Which users a user page lists, and in which order. Routes pick one of these; the
// statements behind them are fixed here, so no route text reaches the SQL except as a
// bound value.
struct DemoUserQuery final
{
    enum class Kind {
        FriendsOf, // the user's friends, last seen first
        BlockedBy, // those the user blocked, newest first
        InvitedTo, // whom an inviter invited to an event, in the order invited
        SignedUpFor, // who signed up for an event, in the order they did
        NicknameContains, // nicknames containing a text, longest unseen first
    };

    Kind kind;
    QVariantList values;

    [[nodiscard]] static DemoUserQuery friendsOf(qint64 userId);
    [[nodiscard]] static DemoUserQuery blockedBy(qint64 userId);
    [[nodiscard]] static DemoUserQuery invitedTo(qint64 eventId, qint64 inviterId);
    [[nodiscard]] static DemoUserQuery signedUpFor(qint64 eventId);
    /// Wildcards in `text` stand for themselves.
    [[nodiscard]] static DemoUserQuery nicknameContains(const QString& text);

    /// What follows "FROM": the tables and the condition, with a ? for each value.
    [[nodiscard]] QString source() const;
    /// What follows "ORDER BY".
    [[nodiscard]] QString order() const;
};
