/*
 * Makes rows for commented photos or feelings. The constructor registers two template files: file
 * 0 for the member's own comments and file 1 for others' comments, which adds the sender's
 * nickname. `itemForObject` fills the matching file from the comment and its medium. It falls back
 * to the plain comment text and links the row to the medium's page.
 */
#include "content/album/CommentMediaTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/app/OwnUser.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

QList<QXRowTemplate::File> CommentMediaTemplate::filesOf(const QString& base, bool withImage)
{
    // Fields are in file order; the photo files also carry an image URL before the entity body.
    QStringList own { kCreatorId, kCreatorNickname, kCommentBody };
    if (withImage)
        own << kImageUrl;
    own << kEntityBody;
    QStringList other = own;
    // Other users' rows lead with the sender's nickname.
    other.prepend(kSenderNickname);
    // With base "CommentAlbum" this gives files "CommentAlbum0" (own) and "CommentAlbum1"
    // (others).
    return { { familyName(base, 0), own }, { familyName(base, 1), other } };
}

CommentMediaTemplate::CommentMediaTemplate(const QString& base, Kind kind)
    : QXRowTemplate(filesOf(base, kind == Kind::Photo))
    , m_kind(kind)
    , m_withImage(kind == Kind::Photo)
{ }

QXCommentMediaTableViewItemPtr CommentMediaTemplate::itemForObject(
    const QXCommentMediaPtr& object) const
{
    // A null object yields no row.
    if (!object)
        return nullptr;
    const QXCommentPtr& comment = object->commentItem();
    const QXMediaPtr& medium = object->mediaItem();
    const QString commentBody = comment ? comment->body() : QString();
    StyledTextPtr text;
    // The styled text needs the medium's creator. Without a medium or creator, the row falls back
    // to the plain comment body.
    if (medium && medium->creator()) {
        const QXUserPtr& commenter = comment ? comment->creator() : nullptr;
        const bool own = isOwnUser(commenter);
        TemplateFiller::Values values {
            { kCreatorId, medium->creator()->id() },
            { kCreatorNickname, medium->creator()->nickname() },
            { kCommentBody, commentBody },
            { kEntityBody, medium->body() },
        };
        if (m_withImage)
            values.insert(kImageUrl, imageUrl(*medium, kPhotoQuality));
        // Own rows skip the sender nickname; a missing commenter counts as not own and gives an
        // empty nickname.
        if (!own)
            values.insert(kSenderNickname, commenter ? commenter->nickname() : QString());
        text = styledText(own ? 0 : 1, values);
    }
    // Also covers `styledText` yielding nothing for the chosen file.
    if (!text)
        text = StyledText::fromPlainText(commentBody);
    QString url;
    // A medium with no positive id leaves the URL empty.
    if (medium && medium->id() > 0)
        url = m_kind == Kind::Photo ? QXRoutes::photo(medium->id())
                                    : QXRoutes::feeling(medium->id());
    return QXCommentMediaTableViewItem::itemWithObject(object, text, url);
}
