/*
 * Builds a member's feeling rows from one template file filled with the creator and text. It falls
 * back to the plain text when the creator is missing or the file fails, and each row links to the
 * feeling's route.
 */
#include "content/templates/FeelingTemplate.h"

#include "content/templates/QXTemplateValues.h"
#include "core/navigation/QXRoutes.h"

using namespace QXTemplateValues;

FeelingTemplate::FeelingTemplate()
    : QXRowTemplate({ { kName, { kCreatorId, kCreatorNickname, kBody } } })
{ }

FeelingTemplate* FeelingTemplate::sharedTemplate()
{
    static FeelingTemplate shared;
    return &shared;
}

QXEntityTableViewItemPtr FeelingTemplate::itemForObject(const QXMediaPtr& feeling) const
{
    if (!feeling)
        return nullptr;
    StyledTextPtr text;
    if (const QXUserPtr& creator = feeling->creator()) {
        // Index 0 is the only file registered.
        text = styledText(0,
            {
                { kCreatorId, creator->id() },
                { kCreatorNickname, creator->nickname() },
                { kBody, feeling->body() },
            });
    }
    if (!text)
        text = StyledText::fromPlainText(feeling->body());
    return QXEntityTableViewItem::itemWithObject(feeling, text, QXRoutes::feeling(feeling->id()));
}
