/*
 * Wraps an optional medium as a table item. The caption is copied from the medium once, the owning
 * model is held through a QPointer, and the thumbnail URL is derived from the medium each time it
 * is asked for.
 */
#include "shell/photowall/WelcomePhoto.h"

#include "core/model/QXUtilities.h"
#include "shell/photowall/WelcomePhotoSource.h"

WelcomePhoto::WelcomePhoto(QXMediaPtr media)
    : m_media(std::move(media))
{
    // Copied once: a later change to the medium's body isn't picked up, and setCaption replaces
    // the copy.
    if (m_media)
        m_caption = m_media->body();
}

WelcomePhoto::~WelcomePhoto() = default;

WelcomePhotoSource* WelcomePhoto::photoSource() const
{
    // Null once the source object is gone, because the QPointer clears itself, and also when the
    // object isn't a WelcomePhotoSource.
    return dynamic_cast<WelcomePhotoSource*>(m_source.data());
}

void WelcomePhoto::setPhotoSource(QObject* source)
{
    m_source = source;
}

QString WelcomePhoto::urlForVersion() const
{
    if (!m_media)
        return {};
    return QXUtilities::imagePath(m_media->thumbnail(), kThumbnailQuality);
}
