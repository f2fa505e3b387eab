#pragma once

#include "shell/photowall/WelcomePhoto.h"

#include <memory>

class MediaGongGeModel;

// One thumbnail of the hot photo grid: a medium's thumbnail at quality 4 with the
// medium's text as caption, or an empty frame (no medium) where the grid keeps a place
// for a photo not loaded yet. Drawn by the welcome wall's thumbnail row.
class MediaGongGePhoto final : public WelcomePhoto
{
public:
    explicit MediaGongGePhoto(QXMediaPtr media = nullptr);
    ~MediaGongGePhoto() override;

    /// The grid's model, or null.
    [[nodiscard]] MediaGongGeModel* gridSource() const;
};

using MediaGongGePhotoPtr = std::shared_ptr<MediaGongGePhoto>;
