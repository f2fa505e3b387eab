/*
 * Pages the hot photos for the grid through QXPagedPhotoModel, 25 a page. It wraps each medium in
 * a grid photo tied back to this model, and asks for pages with the "photos" kind of the hot page
 * request.
 */
#include "content/hotmedia/MediaGongGeModel.h"

#include "content/hotmedia/MediaModel.h"

MediaGongGeModel::MediaGongGeModel(QObject* parent)
    : QXPagedPhotoModel(kPageSize, parent)
{ }

MediaGongGeModel::~MediaGongGeModel() = default;

WelcomePhotoPtr MediaGongGeModel::photoAtIndex(int index)
{
    return photoOrFrameAtIndex(index);
}

MediaGongGePhotoPtr MediaGongGeModel::makePhoto(const QXMediaPtr& media)
{
    auto photo = std::make_shared<MediaGongGePhoto>(media);
    // Lets the photo's gridSource find this model.
    photo->setPhotoSource(this);
    return photo;
}

QXBaseRequestHandler::RequestSpec MediaGongGeModel::pageRequest(int pageNumber) const
{
    return MediaModel::hotPageRequest(
        QStringLiteral("photos"), unsigned(pageNumber), unsigned(kPageSize));
}
