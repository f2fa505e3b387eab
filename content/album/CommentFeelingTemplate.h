#pragma once

#include "content/album/CommentMediaTemplate.h"

// The rows of a user's commented feelings ("CommentFeeling0", "CommentFeeling1"); a row
// opens the feeling.
class CommentFeelingTemplate final : public CommentMediaTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("CommentFeeling");

    /// The one instance, loaded on first use.
    [[nodiscard]] static CommentFeelingTemplate* sharedTemplate();

private:
    CommentFeelingTemplate();
};
