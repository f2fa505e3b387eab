/*
 * Requests the wall's pages of public photos from the server and wraps each medium in a photo that
 * points back to this model as its source. Paging, merging and empty frames are left to the paged
 * photo model base.
 */
#include "account/onboarding/welcome/WelcomeModel.h"

#include "core/app/AppAccount.h"

WelcomeModel::WelcomeModel(QObject* parent)
    : QXPagedPhotoModel(kPageSize, parent)
{ }

WelcomeModel::~WelcomeModel() = default;

WelcomePhotoPtr WelcomeModel::photoAtIndex(int index)
{
    return photoOrFrameAtIndex(index);
}

WelcomePhotoPtr WelcomeModel::makePhoto(const QXMediaPtr& media)
{
    auto photo = std::make_shared<WelcomePhoto>(media);
    // Each photo is told which source it came from.
    photo->setPhotoSource(this);
    return photo;
}

QXBaseRequestHandler::RequestSpec WelcomeModel::pageRequest(int pageNumber) const
{
    QXBaseRequestHandler::RequestSpec spec;
    // The query asks for one page of home-page photos, newest first, at the model's page size.
    spec.path = QStringLiteral("media/photos.cn.json");
    spec.query.add(QStringLiteral("pageNumber"), pageNumber);
    spec.query.add(QStringLiteral("pageSize"), pageSize());
    spec.query.add(QStringLiteral("pageFilter"), QStringLiteral("type==homePage"));
    spec.query.add(QStringLiteral("pageOrder"), QStringLiteral("createTime==desc"));
    // The wall is a guest's: it always goes with the guest's key.
    spec.query.add(QStringLiteral("anonymitySession"), AppAccount::account().backendToken());
    // The wall is always fetched fresh, never read from cache.
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}
