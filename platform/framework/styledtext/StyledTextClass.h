#pragma once

#include "platform/framework/BoxStyle.h"
#include "platform/framework/Style.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>

// What a class name of styled-text markup means, read once from the global style sheet:
// the text part gives font and colour (and, for a name taking the control state, the
// colour of a pressed link), the box part the block's margins and padding or a float,
// and any other part (fills, insets, images) a decoration drawn behind the block; a
// rounded shape rounds the corners of an image of the class.
// Lookups are cached per style: a style registered again is read again.
struct StyledTextClass
{
    bool known = false; ///< the sheet has a style of this name
    bool hasText = false;
    QFont font;
    QColor color;
    QColor pressedColor; ///< invalid: a pressed link keeps its colour
    bool hasBox = false;
    QMarginsF margin;
    QMarginsF padding;
    BoxStyle::Position position = BoxStyle::Position::Normal;
    qreal minHeight = 0; ///< of the box inside its margin
    StylePtr decoration; ///< null: nothing to draw behind the block
    qreal cornerRadius = 0; ///< of a rounded-rectangle shape: an image's corners

    /// Outer spacing of a block box: margin and padding together.
    [[nodiscard]] QMarginsF spacing() const { return margin + padding; }
    [[nodiscard]] bool floats() const { return position != BoxStyle::Position::Normal; }

    /// The meaning of `name` in the global style sheet (an empty one for an unknown name).
    [[nodiscard]] static const StyledTextClass& lookUp(const QString& name);
};
