#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXMedia.h"
#include "shell/list/QXRowTemplate.h"

// The rows of a member's photos: who, the picture and its caption; a row opens the
// photo.
//
//   Album: {creatorId} {creatorNickname} {imageUrl} {body}
class AlbumTemplate final : public QXRowTemplate
{
public:
    static inline const QString kName = QStringLiteral("Album");

    /// The one instance, loaded on first use.
    [[nodiscard]] static AlbumTemplate* sharedTemplate();

    /// The row of `photo`; null without a photo. Without its creator, or when the file
    /// did not load, the row shows the caption as plain text.
    [[nodiscard]] QXEntityTableViewItemPtr itemForObject(const QXMediaPtr& photo) const;

private:
    AlbumTemplate();
};
