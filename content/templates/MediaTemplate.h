#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXMedia.h"
#include "shell/list/QXRowTemplate.h"

// The rows of the hot media list: who, the picture when there is one, and the text.
// The row has no link of its own: the list opens a photo or a feeling by the medium's
// type. Nickname and text are escaped like every row's: they come from other members.
//
//   Media0 (picture): {creatorId} {creatorNickname} {imageUrl} {body}
//   Media1:           {creatorId} {creatorNickname} {body}
class MediaTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("Media");
    static constexpr int kWithImage = 0;
    static constexpr int kWithoutImage = 1;

    /// The one instance, loaded on first use.
    [[nodiscard]] static MediaTemplate* sharedTemplate();

    /// The row of `medium`; null without a medium. Without its creator, or when the
    /// file did not load, the row shows the text alone.
    [[nodiscard]] QXEntityTableViewItemPtr itemForObject(const QXMediaPtr& medium) const;

private:
    MediaTemplate();
};
