/*
 * Builds event list rows from a two-file template family, one file without a picture and one with
 * it, chosen by whether the event has a thumbnail. The file is filled with the creator, text, time
 * span and place, and the row links to the event's route.
 */
#include "content/templates/ActivityTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

ActivityTemplate::ActivityTemplate()
    : QXRowTemplate({
        { familyName(kBaseName, kWithoutImage),
            { kCreatorId, kCreatorNickname, kBody, kTimeSpan, kPlace } },
        { familyName(kBaseName, kWithImage),
            { kCreatorId, kCreatorNickname, kBody, kImageUrl, kTimeSpan, kPlace } },
    })
{ }

ActivityTemplate* ActivityTemplate::sharedTemplate()
{
    // A function-local static is built on the first call, and the language makes that first
    // construction happen once even across threads.
    static ActivityTemplate shared;
    return &shared;
}

QXEntityTableViewItemPtr ActivityTemplate::itemForObject(const QXActivityPtr& activity) const
{
    if (!activity)
        return nullptr;
    StyledTextPtr text;
    if (const QXUserPtr& creator = activity->creator()) {
        TemplateFiller::Values values {
            { kCreatorId, creator->id() },
            { kCreatorNickname, creator->nickname() },
            { kBody, activity->body() },
            { kTimeSpan, timeSpan(*activity) },
            { kPlace, place(*activity) },
        };
        const bool withImage = activity->hasThumbnailURL();
        // The image placeholder is filled only for the picture file, since the other file does not
        // name it.
        if (withImage)
            values.insert(kImageUrl, imageUrl(*activity, kActivityQuality));
        text = styledText(withImage ? kWithImage : kWithoutImage, values);
    }
    // The plain body also stands in when there is no creator, because text is still null then, so
    // a non-null event always yields a row.
    if (!text)
        text = StyledText::fromPlainText(activity->body());
    return QXEntityTableViewItem::itemWithObject(
        activity, text, QXRoutes::activity(activity->id()));
}
