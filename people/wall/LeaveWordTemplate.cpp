#include "people/wall/LeaveWordTemplate.h"

#include "core/app/AppAccount.h"
#include "core/navigation/QXRoutes.h"

namespace {

const QString kCreatorId = QStringLiteral("creatorId");
const QString kCreatorNickname = QStringLiteral("creatorNickname");
const QString kBody = QStringLiteral("body");

} // namespace

LeaveWordTemplate::LeaveWordTemplate()
    : QXRowTemplate({
        { familyName(kBaseName, kOwnPost), { kBody } },
        { familyName(kBaseName, kOtherPost), { kCreatorId, kCreatorNickname, kBody } },
    })
{ }

LeaveWordTemplate* LeaveWordTemplate::sharedTemplate()
{
    static LeaveWordTemplate shared;
    return &shared;
}

std::shared_ptr<QXLeaveWordTableViewItem> LeaveWordTemplate::itemForObject(
    const std::shared_ptr<QXMedia>& post) const
{
    if (!post)
        return nullptr;
    const QXUserPtr& creator = post->creator();
    const qint64 creatorId = creator ? creator->id() : 0;
    const AppAccount& account = AppAccount::account();
    // A guest has no own posts, whatever id a post carries.
    const bool own = !account.isAnonymous() && creatorId != 0 && creatorId == account.id();

    StyledTextPtr text;
    if (own) {
        text = styledText(kOwnPost, { { kBody, post->body() } });
    } else {
        text = styledText(kOtherPost,
            {
                { kCreatorId, creatorId },
                { kCreatorNickname, creator ? creator->nickname() : QString() },
                { kBody, post->body() },
            });
    }
    if (!text)
        text = StyledText::fromPlainText(post->body());
    return QXLeaveWordTableViewItem::itemWithObject(post, text, QXRoutes::wallPost(post->id()));
}
