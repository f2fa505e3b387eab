/*
 * Turns a wall post into a table row. The shared template has two families: one for the member's
 * own posts and one for posts by others. itemForObject chooses between them by the post's creator
 * and fills in that family's fields. It falls back to the plain body when no styled text results.
 * The row links to the post's wall route.
 */
#include "people/wall/LeaveWordTemplate.h"

#include "core/app/OwnUser.h"
#include "core/navigation/QXRoutes.h"

namespace {

const QString kCreatorId = QStringLiteral("creatorId");
const QString kCreatorNickname = QStringLiteral("creatorNickname");
const QString kBody = QStringLiteral("body");

} // namespace

// Each family is registered with the field names its text may use. The own-post family needs only
// the body.
LeaveWordTemplate::LeaveWordTemplate()
    : QXRowTemplate({
        { familyName(kBaseName, kOwnPost), { kBody } },
        { familyName(kBaseName, kOtherPost), { kCreatorId, kCreatorNickname, kBody } },
    })
{ }

LeaveWordTemplate* LeaveWordTemplate::sharedTemplate()
{
    // A function-local static, built on the first call.
    static LeaveWordTemplate shared;
    return &shared;
}

std::shared_ptr<QXLeaveWordTableViewItem> LeaveWordTemplate::itemForObject(
    const std::shared_ptr<QXMedia>& post) const
{
    if (!post)
        return nullptr;
    const QXUserPtr& creator = post->creator();
    // A post without a creator gets id 0. That value is used only in the other-writer branch,
    // which requires a creator.
    const qint64 creatorId = creator ? creator->id() : 0;
    const bool own = isOwnUser(creator);

    StyledTextPtr text;
    if (own) {
        text = styledText(kOwnPost, { { kBody, post->body() } });
    } else if (creator) {
        text = styledText(kOtherPost,
            {
                { kCreatorId, creatorId },
                { kCreatorNickname, creator->nickname() },
                { kBody, post->body() },
            });
    }
    // A post without its writer, or a template that did not load: the text alone.
    if (!text)
        text = StyledText::fromPlainText(post->body());
    return QXLeaveWordTableViewItem::itemWithObject(post, text, QXRoutes::wallPost(post->id()));
}
