/*
 * Builds comment rows from five template files. fileFor picks the file from the comment's shape
 * and from whether the signed-in account is a guest. itemForObject fills the creator and text,
 * plus the replied user and quoted text for replies, and falls back to plain text. These rows
 * carry no route.
 */
#include "content/templates/CommentTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/app/AppAccount.h"

using namespace QXTemplateValues;

CommentTemplate::CommentTemplate()
    : QXRowTemplate({
        { familyName(kBaseName, kReply),
            { kCreatorId, kCreatorNickname, kReplyUserId, kReplyUserNickname, kBody, kReplyBody } },
        { familyName(kBaseName, kComment), { kCreatorId, kCreatorNickname, kBody } },
        { familyName(kBaseName, kImageComment), { kCreatorId, kCreatorNickname, kBody } },
        { familyName(kBaseName, kGuestReply),
            { kCreatorNickname, kReplyUserNickname, kBody, kReplyBody } },
        { familyName(kBaseName, kGuestComment), { kCreatorNickname, kBody } },
    })
{ }

CommentTemplate* CommentTemplate::sharedTemplate()
{
    static CommentTemplate shared;
    return &shared;
}

CommentTemplate::File CommentTemplate::fileFor(const QXComment& comment)
{
    // The guest state is read on every call, so rows built after signing in or out follow the new
    // state.
    const bool guest = AppAccount::account().isAnonymous();
    // A reply outranks a picture: a reply that has a thumbnail still gets a reply file.
    if (comment.replyUser())
        return guest ? kGuestReply : kReply;
    // Picture comments get kImageComment whether or not the account is a guest.
    if (!comment.thumbnailUrl().isEmpty())
        return kImageComment;
    return guest ? kGuestComment : kComment;
}

QXCommentTableViewItemPtr CommentTemplate::itemForObject(const QXCommentPtr& comment) const
{
    if (!comment)
        return nullptr;
    StyledTextPtr text;
    if (const QXUserPtr& creator = comment->creator()) {
        // Every file takes the creator's name and the text; each takes what else it names.
        TemplateFiller::Values values {
            { kCreatorId, creator->id() },
            { kCreatorNickname, creator->nickname() },
            { kBody, comment->body() },
        };
        // Reply fields are added only when there is a reply user, and only the two reply files
        // name them.
        if (const QXUserPtr& replyUser = comment->replyUser()) {
            values.insert(kReplyUserId, replyUser->id());
            values.insert(kReplyUserNickname, replyUser->nickname());
            values.insert(kReplyBody, comment->replyBody());
        }
        text = styledText(fileFor(*comment), values);
    }
    if (!text)
        text = StyledText::fromPlainText(comment->body());
    return QXCommentTableViewItem::itemWithObject(comment, text);
}
