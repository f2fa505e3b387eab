/*
 * Computes the placeholder values the content rows share: a thumbnail path at a given quality, an
 * event's time text and a location's name, each formatted by QXUtilities.
 */
#include "content/templates/QXTemplateValues.h"

#include "core/model/QXUtilities.h"

namespace QXTemplateValues {

QString imageUrl(const QXEntity& entity, int quality)
{
    return QXUtilities::imagePath(entity.thumbnail(), quality);
}

QString timeSpan(const QXEntity& entity)
{
    // Any non-event entity gets an empty span, and this kind check is what allows the static_cast
    // below.
    if (entity.kind() != QXEntity::Kind::Activity)
        return {};
    const auto& activity = static_cast<const QXActivity&>(entity);
    if (activity.activityStatus() == QXActivityEnded)
        return QStringLiteral("已结束");
    return QXUtilities::formaterDayintervalStringFrom(
        activity.startTime(), activity.finishedTime());
}

QString place(const QXEntity& entity)
{
    return QXUtilities::formaterPlacesString(entity.location());
}

} // namespace QXTemplateValues
