/*
 * Gives the per-type rules of a compose screen: which tabs it hides, which pane it opens on, and
 * each tab's style name.
 */
#include "publishing/compose/QXPostType.h"

#include <QString>

namespace QXPostTypes {

QList<QXPostPane> hiddenPanes(int type)
{
    // Emoji and voice appear in no list, so they show for every type; any type not listed hides
    // share, photo, place and event.
    switch (type) {
    case QXPostTypeMood:
        return { QXPostPanePhoto };
    case QXPostTypePhoto:
        return {};
    case QXPostTypeEvent:
        return { QXPostPanePlace };
    case QXPostTypeWallPost:
        return { QXPostPanePhoto, QXPostPaneEvent };
    case QXPostTypeFeedback:
    case QXPostTypePhotoComment:
        return { QXPostPaneShare, QXPostPanePlace, QXPostPaneEvent };
    default:
        return { QXPostPaneShare, QXPostPanePhoto, QXPostPanePlace, QXPostPaneEvent };
    }
}

bool showsPane(int type, QXPostPane pane)
{
    // A wall post hides photo and event, so showsPane for a wall post and the place slot is true.
    return !hiddenPanes(type).contains(pane);
}

QXPostPane firstPane(int type)
{
    // Photo and event screens open on their own pane; every other type opens on emoji, which no
    // type hides.
    if (type == QXPostTypePhoto)
        return QXPostPanePhoto;
    if (type == QXPostTypeEvent)
        return QXPostPaneEvent;
    return QXPostPaneEmoji;
}

QString tabStyle(QXPostPane pane)
{
    switch (pane) {
    case QXPostPaneEmoji:
        return QStringLiteral("postEmojiTab:");
    case QXPostPaneVoice:
        return QStringLiteral("postVoiceTab:");
    case QXPostPanePhoto:
        return QStringLiteral("postPhotoTab:");
    case QXPostPanePlace:
        return QStringLiteral("postPlaceTab:");
    case QXPostPaneShare:
        return QStringLiteral("postShareTab:");
    case QXPostPaneEvent:
        return QStringLiteral("postEventTab:");
    }
    // A value outside the six slots gives an empty style name.
    return {};
}

} // namespace QXPostTypes
