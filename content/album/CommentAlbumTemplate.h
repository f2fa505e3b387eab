#pragma once

#include "content/album/CommentMediaTemplate.h"

// The rows of a user's commented photos ("CommentAlbum0", "CommentAlbum1"); a row opens
// the photo.
class CommentAlbumTemplate final : public CommentMediaTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("CommentAlbum");

    /// The one instance, loaded on first use.
    [[nodiscard]] static CommentAlbumTemplate* sharedTemplate();

private:
    CommentAlbumTemplate();
};
