#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>
#include <memory>

class MediaDetailScreen;

// The picture of a medium on its detail screen: the server path of the image and the
// screen that learns the loaded image's height (not owned; null: nobody is told).
class MediaDetailContentImageItem final : public TableItem
{
public:
    MediaDetailContentImageItem() = default;

    [[nodiscard]] const QString& imageURL() const { return m_imageURL; }
    void setImageURL(const QString& url) { m_imageURL = url; }
    [[nodiscard]] MediaDetailScreen* delegate() const { return m_delegate; }
    void setDelegate(MediaDetailScreen* delegate) { m_delegate = delegate; }

private:
    QString m_imageURL;
    MediaDetailScreen* m_delegate = nullptr;
};

using MediaDetailContentImageItemPtr = std::shared_ptr<MediaDetailContentImageItem>;
