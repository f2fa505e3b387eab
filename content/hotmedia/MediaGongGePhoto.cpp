/*
 * A grid photo reaches its model by casting its photo source; any other source, or none, gives
 * null.
 */
#include "content/hotmedia/MediaGongGePhoto.h"

#include "content/hotmedia/MediaGongGeModel.h"

MediaGongGePhoto::MediaGongGePhoto(QXMediaPtr media)
    : WelcomePhoto(std::move(media))
{ }

MediaGongGePhoto::~MediaGongGePhoto() = default;

MediaGongGeModel* MediaGongGePhoto::gridSource() const
{
    return dynamic_cast<MediaGongGeModel*>(photoSource());
}
