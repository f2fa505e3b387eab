/*
 * Builds hot-media rows from two files: the picture file at index 0 and the text-only file at 1,
 * chosen by whether the medium has a thumbnail. The picture URL uses photo quality, and a missing
 * creator or a failed file falls back to plain text.
 */
#include "content/templates/MediaTemplate.h"

#include "content/templates/QXTemplateValues.h"

using namespace QXTemplateValues;

MediaTemplate::MediaTemplate()
    : QXRowTemplate({
        { familyName(kBaseName, kWithImage), { kCreatorId, kCreatorNickname, kImageUrl, kBody } },
        { familyName(kBaseName, kWithoutImage), { kCreatorId, kCreatorNickname, kBody } },
    })
{ }

MediaTemplate* MediaTemplate::sharedTemplate()
{
    static MediaTemplate shared;
    return &shared;
}

QXEntityTableViewItemPtr MediaTemplate::itemForObject(const QXMediaPtr& medium) const
{
    if (!medium)
        return nullptr;
    StyledTextPtr text;
    if (const QXUserPtr& creator = medium->creator()) {
        TemplateFiller::Values values {
            { kCreatorId, creator->id() },
            { kCreatorNickname, creator->nickname() },
            { kBody, medium->body() },
        };
        const bool withImage = medium->hasThumbnailURL();
        if (withImage)
            values.insert(kImageUrl, imageUrl(*medium, kPhotoQuality));
        text = styledText(withImage ? kWithImage : kWithoutImage, values);
    }
    if (!text)
        text = StyledText::fromPlainText(medium->body());
    // No route is passed, so the row carries none of its own.
    return QXEntityTableViewItem::itemWithObject(medium, text);
}
