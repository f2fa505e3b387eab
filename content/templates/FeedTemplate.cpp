/*
 * Builds feed rows from fifteen template files, Feed0 to Feed14. feedFiles lists each file's
 * placeholders by index. itemForObject maps the notice's type to one of those indices and fills in
 * the sender. It then adds whatever the file names, such as receiver, owner, subject text,
 * picture, time or place, and picks the route the row opens. Any of these gives no row at all, not
 * a plain-text one: a type with no case, a missing person or subject the file needs, or a file
 * that fails to fill.
 */
#include "content/templates/FeedTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

namespace {

QList<QXRowTemplate::File> feedFiles()
{
    const QStringList sender { kSenderId, kSenderNickname };
    const QStringList senderAndReceiver = sender + QStringList { kReceiverId, kReceiverNickname };
    // The position in this list is the file index, so the list must stay in step with
    // FeedTemplate::File; for example, entry 6 becomes Feed6, the kPhotoComment file.
    const QList<QStringList> placeholders = {
        sender + QStringList { kImageUrl, kBody }, // photo
        sender + QStringList { kBody }, // feeling
        sender + QStringList { kBody, kImageUrl, kTimeSpan, kPlace }, // event with picture
        sender + QStringList { kBody, kTimeSpan, kPlace }, // event
        sender + QStringList { kImageUrl }, // new avatar
        sender, // footprints
        senderAndReceiver + QStringList { kCommentBody, kImageUrl }, // comment on a photo
        senderAndReceiver + QStringList { kCommentBody, kEntityBody }, // comment on a feeling
        senderAndReceiver + QStringList { kCommentBody, kEntityBody }, // comment on an event
        senderAndReceiver, // new friends
        sender + QStringList { kEntityBody }, // joined an event
        senderAndReceiver + QStringList { kEntityBody }, // event notice
        sender + QStringList { kBody }, // own wall
        sender + QStringList { kOwnerId, kOwnerNickname, kBody }, // another wall
        sender + QStringList { kEntityBody }, // checked in at an event
    };
    QList<QXRowTemplate::File> files;
    for (int index = 0; index < placeholders.size(); ++index)
        files.append(
            { QXRowTemplate::familyName(FeedTemplate::kBaseName, index), placeholders.at(index) });
    return files;
}

// Puts a user's id and nickname under the two given placeholder names; it is used for sender,
// receiver and owner alike.
void addUser(TemplateFiller::Values& values, const QString& idKey, const QString& nicknameKey,
    const QXUser& user)
{
    values.insert(idKey, user.id());
    values.insert(nicknameKey, user.nickname());
}

} // namespace

FeedTemplate::FeedTemplate()
    : QXRowTemplate(feedFiles())
{ }

FeedTemplate* FeedTemplate::sharedTemplate()
{
    static FeedTemplate shared;
    return &shared;
}

QXNotifyTableViewItemPtr FeedTemplate::itemForObject(const QXNotifyPtr& notify) const
{
    if (!notify || !notify->sender())
        return nullptr;
    const QXEntityPtr& entity = notify->entity();
    // Every row but the footprints one is about a subject.
    if (!entity && notify->type() != kFootprintNotify)
        return nullptr;

    TemplateFiller::Values values;
    addUser(values, kSenderId, kSenderNickname, *notify->sender());
    // Starts at -1, but every case that reaches the break sets a file first, so styledText never
    // receives -1.
    int file = -1;
    QString url;
    switch (notify->type()) {
    case kPhotoNotify:
        file = kPhoto;
        values.insert(kImageUrl, imageUrl(*entity, kPhotoQuality));
        values.insert(kBody, entity->body());
        url = QXRoutes::photo(entity->id());
        break;
    case kFeelingNotify:
        file = kFeeling;
        values.insert(kBody, entity->body());
        url = QXRoutes::feeling(entity->id());
        break;
    case kActivityNotify:
        // Having a picture picks Feed2 over Feed3, and only Feed2 receives the image URL.
        file = entity->hasThumbnailURL() ? kActivityWithImage : kActivity;
        if (file == kActivityWithImage)
            values.insert(kImageUrl, imageUrl(*entity, kActivityQuality));
        values.insert(kBody, entity->body());
        values.insert(kTimeSpan, timeSpan(*entity));
        values.insert(kPlace, place(*entity));
        url = QXRoutes::activity(entity->id());
        break;
    case kFootprintNotify:
        file = kFootprint;
        // Footprints open the sender's map and use no entity, which is the one path where entity
        // may be null.
        url = QXRoutes::footprintsMap(notify->sender()->id());
        break;
    case kPhotoCommentNotify:
    case kFeelingCommentNotify:
    case kActivityCommentNotify:
        if (!notify->receiver())
            return nullptr;
        addUser(values, kReceiverId, kReceiverNickname, *notify->receiver());
        // A notice without its comment still gets a row, with an empty comment text.
        values.insert(kCommentBody, notify->comment() ? notify->comment()->body() : QString());
        if (notify->type() == kPhotoCommentNotify) {
            file = kPhotoComment;
            values.insert(kImageUrl, imageUrl(*entity, kPhotoQuality));
            url = QXRoutes::photo(entity->id());
        } else {
            // The three comment types share one branch, and the type is tested again for file and
            // route: 9 gives Feed7 and the feeling route, and 10 gives Feed8 and the event route.
            file = notify->type() == kFeelingCommentNotify ? kFeelingComment : kActivityComment;
            values.insert(kEntityBody, entity->body());
            url = notify->type() == kFeelingCommentNotify ? QXRoutes::feeling(entity->id())
                                                          : QXRoutes::activity(entity->id());
        }
        break;
    case kActivityInviteNotify:
        if (!notify->receiver())
            return nullptr;
        file = kActivityInvite;
        addUser(values, kReceiverId, kReceiverNickname, *notify->receiver());
        values.insert(kEntityBody, entity->body());
        url = QXRoutes::activity(entity->id());
        break;
    case kWallPostNotify: {
        const QXUserPtr& owner = notify->owner();
        if (!owner)
            return nullptr;
        // A sender posting on his own wall gets Feed12 without owner fields, and another's wall
        // gets Feed13 with the owner's id and nickname. Both open the owner's profile.
        if (owner->id() == notify->sender()->id()) {
            file = kOwnWallPost;
        } else {
            file = kOtherWallPost;
            addUser(values, kOwnerId, kOwnerNickname, *owner);
        }
        values.insert(kBody, entity->body());
        url = QXRoutes::user(owner->id());
        break;
    }
    default:
        return nullptr;
    }

    const StyledTextPtr text = styledText(file, values);
    // Unlike the other templates there is no plain-text fallback here: a file that fails to fill
    // gives no row.
    if (!text)
        return nullptr;
    return QXNotifyTableViewItem::itemWithObject(notify, text, url);
}
