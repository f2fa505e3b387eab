#include "messaging/conversations/AtMeTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

namespace {

// Notice types with a row.
enum AtMeType : int {
    kFriendAccepted = 1,
    kPhotoComment = 8,
    kFeelingComment = 9,
    kActivityComment = 10,
    kActivityInvite = 14,
    kPhotoReply = 17,
    kActivityNotice = 18,
    kActivityCommentNotice = 19,
    kFeelingReply = 20,
    kActivityReply = 21,
    kWallPostReply = 22,
    kActivityUpdate = 23,
    kWallPost = 24,
    kWallPostComment = 25,
};

QStringList placeholdersOf(int file)
{
    const QStringList sender { kSenderId, kSenderNickname };
    switch (file) {
    case kFriendAccepted:
        return sender;
    case kPhotoComment:
        return sender + QStringList { kCommentBody, kImageUrl };
    case kFeelingComment:
    case kActivityComment:
    case kWallPostComment:
        return sender + QStringList { kCommentBody, kEntityBody };
    case kActivityInvite:
    case kActivityNotice:
    case kActivityUpdate:
    case kWallPost:
        return sender + QStringList { kEntityBody };
    case kPhotoReply:
    case kWallPostReply:
        return sender + QStringList { kCommentBody, kReplyBody };
    case kActivityCommentNotice:
        return sender + QStringList { kEntityBody, kCommentBody };
    default:
        return sender;
    }
}

QList<QXRowTemplate::File> atMeFiles()
{
    QList<QXRowTemplate::File> files;
    for (int index = 0; index < AtMeTemplate::kFileCount; ++index)
        files.append(
            { QXRowTemplate::familyName(AtMeTemplate::kBaseName, index), placeholdersOf(index) });
    return files;
}

QString orDeleted(const QString& text)
{
    return text.isEmpty() ? AtMeTemplate::kDeletedText : text;
}

} // namespace

AtMeTemplate::AtMeTemplate()
    : QXRowTemplate(atMeFiles())
{ }

AtMeTemplate* AtMeTemplate::sharedTemplate()
{
    static AtMeTemplate shared;
    return &shared;
}

int AtMeTemplate::fileForType(int type)
{
    switch (type) {
    case kFriendAccepted:
    case kPhotoComment:
    case kFeelingComment:
    case kActivityComment:
    case kActivityInvite:
    case kPhotoReply:
    case kActivityNotice:
    case kActivityCommentNotice:
    case kWallPostReply:
    case kActivityUpdate:
    case kWallPost:
    case kWallPostComment:
        return type;
    case kFeelingReply:
    case kActivityReply:
        return kPhotoReply;
    default:
        return -1;
    }
}

QXNotifyTableViewItemPtr AtMeTemplate::itemForObject(const QXNotifyPtr& notify) const
{
    if (!notify || !notify->sender())
        return nullptr;
    const int type = notify->type();
    const int file = fileForType(type);
    if (file < 0)
        return nullptr;
    const QXEntityPtr& entity = notify->entity();
    // A notice whose subject did not come still gets its row, its texts empty or "deleted";
    // with no subject to open, the row opens nothing.
    const QString commentBody = notify->comment() ? notify->comment()->body() : QString();
    const QString replyBody = notify->comment() ? notify->comment()->replyBody() : QString();
    const QString entityBody = entity ? entity->body() : QString();
    const auto linkTo
        = [&entity](QString (*route)(qint64)) { return entity ? route(entity->id()) : QString(); };

    TemplateFiller::Values values;
    values.insert(kSenderId, notify->sender()->id());
    values.insert(kSenderNickname, notify->sender()->nickname());
    QString url;
    switch (type) {
    case kFriendAccepted:
        url = QXRoutes::user(notify->sender()->id());
        break;
    case kPhotoComment:
        values.insert(kCommentBody, commentBody);
        values.insert(kImageUrl, entity ? imageUrl(*entity, kPhotoQuality) : QString());
        url = linkTo(QXRoutes::photo);
        break;
    case kFeelingComment:
    case kActivityComment:
        values.insert(kCommentBody, commentBody);
        values.insert(kEntityBody, entityBody);
        url = linkTo(type == kFeelingComment ? QXRoutes::feeling : QXRoutes::activity);
        break;
    case kActivityInvite:
    case kActivityUpdate:
        values.insert(kEntityBody, entityBody);
        url = linkTo(QXRoutes::activity);
        break;
    case kActivityNotice:
        values.insert(kEntityBody, entityBody);
        break;
    case kActivityCommentNotice:
        values.insert(kEntityBody, entityBody);
        values.insert(kCommentBody, orDeleted(commentBody));
        break;
    case kPhotoReply:
    case kFeelingReply:
    case kActivityReply:
    case kWallPostReply:
        values.insert(kCommentBody, commentBody);
        values.insert(kReplyBody, orDeleted(replyBody));
        url = linkTo(type == kPhotoReply ? QXRoutes::photo
                : type == kFeelingReply  ? QXRoutes::feeling
                : type == kActivityReply ? QXRoutes::activity
                                         : QXRoutes::wallPost);
        break;
    case kWallPost:
        values.insert(kEntityBody, entityBody);
        url = linkTo(QXRoutes::wallPost);
        break;
    case kWallPostComment:
        values.insert(kCommentBody, commentBody);
        values.insert(kEntityBody, orDeleted(entityBody));
        url = linkTo(QXRoutes::wallPost);
        break;
    default:
        return nullptr;
    }

    const StyledTextPtr text = styledText(file, values);
    if (!text)
        return nullptr;
    return QXNotifyTableViewItem::itemWithObject(notify, text, url);
}
