/*
 * Wraps one media item as a photo of the welcome wall: the caption is copied from the media's body
 * once, when built, and the image path is taken from the media thumbnail at kThumbnailQuality.
 */
#include "account/onboarding/welcome/WelcomePhoto.h"

#include "account/onboarding/welcome/WelcomeModel.h"
#include "core/model/QXUtilities.h"

WelcomePhoto::WelcomePhoto(QXMediaPtr media)
    : m_media(std::move(media))
{
    if (m_media)
        m_caption = m_media->body();
}

WelcomePhoto::~WelcomePhoto() = default;

WelcomeModel* WelcomePhoto::photoSource() const
{
    return qobject_cast<WelcomeModel*>(m_source.data());
}

void WelcomePhoto::setPhotoSource(WelcomeModel* source)
{
    m_source = source;
}

QString WelcomePhoto::urlForVersion() const
{
    // Without media there is neither caption nor URL; both stay empty.
    if (!m_media)
        return {};
    return QXUtilities::imagePath(m_media->thumbnail(), kThumbnailQuality);
}
