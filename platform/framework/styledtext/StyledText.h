#pragma once

#include "platform/framework/Style.h"

#include <QColor>
#include <QHash>
#include <QMarginsF>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QTextDocument;
class StyledTextImageHandler;

// Text with styles and links, read from a small XHTML subset:
//
//   <span class="s">  inline text in the named style of the global style sheet
//   <div class="s">   a block (starts a new line) in the named style; the style's box
//                     gives it margins, padding and a minimum height (what follows
//                     starts no higher than that), its fills and images are drawn
//                     behind it; a floating box makes the div's images float instead
//   <a href="u">      a link; only qx:, http: and https: URLs become links
//   <img src width height class align>  an image box of the declared size; it floats
//                     left or right, the text flowing beside it, with align="left" or
//                     "right" or a class whose box floats (its margin kept around it);
//                     a class with a rounded shape rounds its corners
//   <br/>, newlines   line breaks
//   entities          the XML five, numeric references and a few HTML names
//
// Class names are style names; a style's text part gives the font and colour, and for
// a name taking the control state ("name:") the highlighted state's colour is the one
// a pressed link is drawn in.
// Other elements are dropped with their text kept, except script and style, which
// go whole. Markup that does not parse is shown as the plain text it is, never
// half-read. URLs in plain text become links.
//
// Images never load through the text: each is a box of its declared size (the
// bundle image's own size when it declares none), so the height for a width is known
// at once. A loaded picture is handed in later with setImage() and drawn in its box
// without a new layout. Parse once, lay out, then draw as often as needed.
class StyledText final
{
public:
    /// Parses `markup`. Never fails: bad markup becomes plain text.
    [[nodiscard]] static std::shared_ptr<StyledText> fromXhtml(const QString& markup);
    /// Plain text (no markup read), with URLs linked and line breaks kept.
    [[nodiscard]] static std::shared_ptr<StyledText> fromPlainText(const QString& text);

    StyledText(const StyledText&) = delete;
    StyledText& operator=(const StyledText&) = delete;
    ~StyledText();

    /// False when the markup did not parse and the text is shown as plain text.
    [[nodiscard]] bool isWellFormed() const { return m_wellFormed; }
    /// The text as a reader sees it (images as U+FFFC, no bidi isolate marks).
    [[nodiscard]] QString plainText() const;

    /// Lays the text out within `width` points; a no-op at the same width.
    void layout(qreal width);
    [[nodiscard]] qreal width() const { return m_width; }
    /// Height of the last layout (0 before any).
    [[nodiscard]] qreal height() const;
    [[nodiscard]] QSizeF size() const { return { m_width, height() }; }

    /// The link URL under `point` (text coordinates), or empty.
    [[nodiscard]] QString linkAt(const QPointF& point) const;
    /// Every link URL in text order (repeats kept).
    [[nodiscard]] QStringList links() const;
    /// The rectangles a link's text covers (for a pressed highlight).
    [[nodiscard]] QList<QRectF> linkRects(const QString& url) const;

    /// Image sources in text order, for a loader to fetch.
    [[nodiscard]] QStringList imageSources() const { return m_imageSources; }
    /// The box of the first image of `src` (text coordinates), or empty.
    [[nodiscard]] QRectF imageRect(const QString& src) const;
    /// Gives every image of `src` its picture; the layout does not change.
    void setImage(const QString& src, const QPixmap& pixmap);

    /// Draws at `origin` (the top left of the text); `pressedLink` is drawn highlighted.
    void draw(QPainter& painter, const QPointF& origin = {}, const QString& pressedLink = {}) const;

private:
    friend class StyledTextBuilder;
    StyledText();

    struct LinkRange
    {
        QString url;
        int start = 0; // document positions, end excluded
        int end = 0;
    };
    struct ImageBox
    {
        QString src;
        int position = 0;
        QSizeF size;
        bool floating = false;
        QMarginsF margin; // kept free around a floating box
    };
    // Part of a link drawn in another colour while pressed.
    struct PressedRun
    {
        QString url;
        int start = 0;
        int end = 0;
        QColor color;
    };
    // A block box whose style draws behind its text, or that has a minimum height.
    struct BlockBox
    {
        StylePtr style; // null: draws nothing
        int start = -1; // document positions of its first and last text
        int end = -1;
        qreal top = 0; // spacing above the first line and below the last
        qreal bottom = 0;
        qreal left = 0; // the enclosing boxes' indents
        qreal right = 0;
        qreal minHeight = 0; // of the whole box, margins included
        qreal added = 0; // room added below it to reach that height
    };

    [[nodiscard]] QList<QRectF> rangeRects(int start, int end) const;
    [[nodiscard]] bool isFloatAt(int position) const;
    [[nodiscard]] QRectF floatRect(const ImageBox& box) const;
    /// The box's rectangle, at least its minimum height.
    [[nodiscard]] QRectF blockBoxRect(const BlockBox& blockBox) const;
    /// What its content takes; `withFloats` false leaves out images floating past its text.
    [[nodiscard]] QRectF naturalRect(const BlockBox& blockBox, bool withFloats) const;
    void keepMinimumHeights();

    std::unique_ptr<QTextDocument> m_document;
    StyledTextImageHandler* m_images = nullptr; // owned by the document
    QList<LinkRange> m_linkRanges;
    QList<ImageBox> m_imageBoxes;
    QList<PressedRun> m_pressedRuns;
    QList<BlockBox> m_blockBoxes;
    QStringList m_imageSources;
    qreal m_width = -1;
    bool m_wellFormed = true;
};

using StyledTextPtr = std::shared_ptr<StyledText>;
