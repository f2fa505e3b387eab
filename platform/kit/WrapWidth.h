#pragma once

#include "platform/kit/TextPainter.h"

// Widths to wrap a text at, for a layout that reads better than the widest one.
class WrapWidth final
{
public:
    WrapWidth() = delete;

    /// The widest width, at most `width`, at which `text` wraps into as many lines as at
    /// `width` and ends on a line of at least `shortestLastLine` characters, so that one
    /// character does not stand alone under a full line; `width` itself when the text
    /// fits one line, is cut short, or no narrower width gives its end such a line.
    [[nodiscard]] static qreal forLastLine(const QString& text,
        const TextPainter::Attributes& attributes, qreal width, qreal maxHeight,
        int shortestLastLine);
};
