#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// How text that does not fit is broken or shortened. The wrapping modes break between
// words (and between CJK characters, which need no spaces); the others shorten the
// last shown line with an ellipsis at the head, the middle or the tail, or clip it.
enum class LineBreakMode {
    WordWrap,
    CharacterWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle
};

// Lays out and draws plain text the way the app's labels and text styles show it: a
// line limit (0 = none), breaking and truncation, horizontal and vertical alignment, an
// optional shadow, and shrinking a one-line text down to a minimum font size.
class TextPainter final
{
public:
    struct Attributes
    {
        QFont font;
        /// Horizontal and vertical flags; vertical centre when no vertical flag is set.
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
        int numberOfLines = 1;
        /// Pixel size a one-line text may shrink to so it fits its width; 0 = never shrink.
        int minimumFontSize = 0;
    };

    struct Shadow
    {
        QColor color; ///< invalid = no shadow
        QPointF offset;
    };

    /// The laid-out lines of `text` within `width` (<= 0: unlimited) and `maxHeight`.
    struct Layout
    {
        QStringList lines;
        QFont font; ///< the font after any shrinking
        qreal lineHeight = 0;
        QSizeF size { 0, 0 }; ///< whole points, rounded up
        bool truncated = false;
    };

    TextPainter() = delete;

    static constexpr qreal kUnlimited = 0;

    [[nodiscard]] static Layout layout(const QString& text, const Attributes& attributes,
        qreal width = kUnlimited, qreal maxHeight = kUnlimited);

    /// Size of the text laid out within `width` (<= 0: one line per paragraph).
    [[nodiscard]] static QSizeF measure(const QString& text, const Attributes& attributes,
        qreal width = kUnlimited, qreal maxHeight = kUnlimited);

    static void draw(QPainter& painter, const QRectF& rect, const QString& text,
        const Attributes& attributes, const QColor& color, const Shadow& shadow = {});

    /// Draws a layout made earlier for the same rectangle width.
    static void drawLayout(QPainter& painter, const QRectF& rect, const Layout& layout,
        Qt::Alignment alignment, const QColor& color, const Shadow& shadow = {});
};
