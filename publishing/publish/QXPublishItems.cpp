#include "publishing/publish/QXPublishItems.h"

#include "publishing/compose/QXPhotoItem.h"
#include "publishing/compose/QXShareItem.h"

namespace QXPublishItems {

std::optional<QXPublishPhoto> photo(const QXPostItemPtr& item)
{
    const auto photo = std::dynamic_pointer_cast<QXPhotoItem>(item);
    if (!photo)
        return std::nullopt;
    return QXPublishPhoto { photo->data(), photo->mimeType() };
}

std::optional<QXPublishShare> share(const QXPostItemPtr& item)
{
    const auto share = std::dynamic_pointer_cast<QXShareItem>(item);
    if (!share)
        return std::nullopt;
    return QXPublishShare { share->isShareToSina(), share->isShareToTenr(),
        share->isShareToRenr() };
}

// The place and event panes have not landed: they give no value yet.
std::optional<QXPublishPlace> place(const QXPostItemPtr&)
{
    return std::nullopt;
}

std::optional<QXPublishEvent> event(const QXPostItemPtr&)
{
    return std::nullopt;
}

} // namespace QXPublishItems
