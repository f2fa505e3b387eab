/*
 * Builds a member's photo rows from a single template file. It is filled with the creator, the
 * picture URL at photo quality and the caption, falls back to the plain caption, and links to the
 * photo's route.
 */
#include "content/templates/AlbumTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

AlbumTemplate::AlbumTemplate()
    : QXRowTemplate({ { kName, { kCreatorId, kCreatorNickname, kImageUrl, kBody } } })
{ }

AlbumTemplate* AlbumTemplate::sharedTemplate()
{
    static AlbumTemplate shared;
    return &shared;
}

QXEntityTableViewItemPtr AlbumTemplate::itemForObject(const QXMediaPtr& photo) const
{
    if (!photo)
        return nullptr;
    StyledTextPtr text;
    if (const QXUserPtr& creator = photo->creator()) {
        // Index 0 is the only file the constructor registers.
        text = styledText(0,
            {
                { kCreatorId, creator->id() },
                { kCreatorNickname, creator->nickname() },
                { kImageUrl, imageUrl(*photo, kPhotoQuality) },
                { kBody, photo->body() },
            });
    }
    // Also reached when the creator is missing, since text is then still null.
    if (!text)
        text = StyledText::fromPlainText(photo->body());
    return QXEntityTableViewItem::itemWithObject(photo, text, QXRoutes::photo(photo->id()));
}
