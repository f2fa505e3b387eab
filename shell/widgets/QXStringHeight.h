#pragma once

#include <QSizeF>
#include <QString>

// The one measure of a text's height for row and panel heights: the text in the system
// font of `fontSize`, wrapped by words within `constrainedWidth`, at most 20000 high.
// Views that size themselves to a text ask this instead of laying it out their own way,
// so a row's height and what its label draws agree.
class QXStringHeight final
{
public:
    QXStringHeight() = delete;

    static constexpr qreal kMaxHeight = 20000;

    /// The size the text takes; (0, 0) for no text.
    [[nodiscard]] static QSizeF sizeWithFontSize(
        const QString& text, int fontSize, qreal constrainedWidth);
};
