#pragma once

#include "content/rows/QXCommentTableViewItemDelegate.h"

// What the medium's data source and its rows ask of the detail screen that shows
// them: the owner's delete button, the loaded image's height, and the comment rows'
// operations. The screen detaches itself from the rows when it goes away.
class MediaDetailScreen : public QXCommentTableViewItemDelegate
{
public:
    /// Puts the delete button in the navigation bar; a guest's screen ignores it.
    virtual void addDeleteButton() = 0;
    /// The loaded image's height at the row's width; 0 before the image arrived.
    [[nodiscard]] virtual float imageHeight() const = 0;
    /// The image row tells the height of its loaded image; the screen redraws that row.
    virtual void refreshImage(float height) = 0;
};
