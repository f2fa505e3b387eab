/*
 * Holds a QTextDocument built by StyledTextBuilder, plus side tables of document positions for
 * links, image boxes, pressed-link colour runs and styled block boxes, and answers geometry
 * questions from the current layout. layout() sets the text width, forces a full layout, then
 * adjusts margins so that boxes with a minimum height push what follows down. Every geometry query
 * returns empty results while m_width is still negative, that is, before the first layout.
 * rangeRects turns a position range into one rectangle per laid-out line, and link hit-testing,
 * link highlights and image placement all build on it. draw paints box styles, then pressed-link
 * backgrounds, then the text.
 */
#include "platform/framework/styledtext/StyledText.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/styledtext/StyledTextBuilder.h"
#include "platform/framework/styledtext/StyledTextImageHandler.h"
#include "platform/kit/BidiIsolation.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace {
const QColor kPressedLinkColor(0, 0, 0, 40);
constexpr qreal kPressedLinkRadius = 3;
} // namespace

StyledText::StyledText() = default;
StyledText::~StyledText() = default;

std::shared_ptr<StyledText> StyledText::fromXhtml(const QString& markup)
{
    return StyledTextBuilder::build(markup);
}

std::shared_ptr<StyledText> StyledText::fromPlainText(const QString& text)
{
    return StyledTextBuilder::buildPlain(text);
}

QString StyledText::plainText() const
{
    QString text = m_document->toPlainText();
    // Line separators (from br and from newlines the builder converted) come back as newlines, and
    // non-breaking spaces as plain spaces.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return BidiIsolation::withoutIsolates(text);
}

void StyledText::layout(qreal width)
{
    // The early return also makes a call with -1 before any layout a no-op. A width of zero or
    // less lays the text out unwrapped, with text width -1.
    if (width == m_width)
        return;
    m_width = width;
    m_document->setTextWidth(width > 0 ? width : -1);
    (void)m_document->size(); // lays the whole text out now
    // This must run after the full layout because it measures the laid-out blocks.
    keepMinimumHeights();
}

qreal StyledText::height() const
{
    // Before the first layout there is nothing to measure.
    if (m_width < 0)
        return 0;
    return m_document->size().height();
}

QStringList StyledText::links() const
{
    QStringList urls;
    for (const LinkRange& range : m_linkRanges)
        urls.append(range.url);
    return urls;
}

QList<QRectF> StyledText::rangeRects(int start, int end) const
{
    QList<QRectF> rects;
    if (m_width < 0)
        return rects;
    // A floating box takes no room in its line: its own rectangle stands for it.
    for (const ImageBox& box : m_imageBoxes) {
        // A floating image counts when its anchor character lies inside the range.
        if (box.floating && box.position >= start && box.position < end)
            rects.append(floatRect(box));
    }
    // Walk from the block holding start until a block begins at or after end.
    for (QTextBlock block = m_document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr)
            continue;
        const int base = block.position();
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Clip the range to this line. For example, a range of 10–30 against a line covering
            // 20–40 of a block at 0 gives 20–30.
            const int from = std::max(start, base + line.textStart());
            const int to = std::min(end, base + line.textStart() + line.textLength());
            // Skip empty pieces and a lone float anchor; its object takes no room in the line, and
            // its frame rectangle was already added above.
            if (from >= to || (to - from == 1 && isFloatAt(from)))
                continue;
            const qreal x1 = line.cursorToX(from - base);
            const qreal x2 = line.cursorToX(to - base);
            // The min and abs handle right-to-left lines, where x2 can lie left of x1.
            rects.append(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(),
                std::abs(x2 - x1), line.height()));
        }
    }
    return rects;
}

QString StyledText::linkAt(const QPointF& point) const
{
    // Rectangles are recomputed on every call; the first range in text order that contains the
    // point wins.
    for (const LinkRange& range : m_linkRanges) {
        for (const QRectF& rect : rangeRects(range.start, range.end)) {
            if (rect.contains(point))
                return range.url;
        }
    }
    return {};
}

QList<QRectF> StyledText::linkRects(const QString& url) const
{
    QList<QRectF> rects;
    for (const LinkRange& range : m_linkRanges) {
        // A URL linked in several places collects the rectangles of every range.
        if (range.url == url)
            rects += rangeRects(range.start, range.end);
    }
    return rects;
}

bool StyledText::isFloatAt(int position) const
{
    return std::any_of(m_imageBoxes.cbegin(), m_imageBoxes.cend(),
        [position](const ImageBox& box) { return box.floating && box.position == position; });
}

QRectF StyledText::floatRect(const ImageBox& box) const
{
    if (m_width < 0)
        return {};
    // The fragment's own format: a cursor's leaves out the object it names.
    const QTextBlock block = m_document->findBlock(box.position);
    // Find the fragment whose span contains the box's anchor position.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (box.position < fragment.position()
            || box.position >= fragment.position() + fragment.length())
            continue;
        // The float's frame is reached through the object index stored in the fragment's character
        // format.
        auto* frame = qobject_cast<QTextFrame*>(m_document->objectForFormat(fragment.charFormat()));
        if (frame == nullptr)
            return {};
        // The frame's bounding rectangle is shrunk by the margin kept around the float, leaving
        // the image's own box.
        return m_document->documentLayout()->frameBoundingRect(frame) - box.margin;
    }
    return {};
}

QRectF StyledText::blockBoxRect(const BlockBox& blockBox) const
{
    QRectF rect = naturalRect(blockBox, true);
    // Never shorter than the minimum height, even when the content is.
    rect.setHeight(std::max(rect.height(), blockBox.minHeight));
    return rect;
}

QRectF StyledText::naturalRect(const BlockBox& blockBox, bool withFloats) const
{
    const QTextBlock first = m_document->findBlock(blockBox.start);
    // end is exclusive, so the last text is at end - 1; the max keeps a box whose end is not past
    // its start on its first block.
    const QTextBlock last = m_document->findBlock(std::max(blockBox.start, blockBox.end - 1));
    if (!first.isValid() || !last.isValid() || first.layout() == nullptr
        || last.layout() == nullptr)
        return {};
    // The spacing above is taken off the first line's top. For example, a first block at y=40 with
    // top 12 gives 28.
    const qreal top = first.layout()->position().y() - blockBox.top;
    qreal bottom = last.layout()->position().y() + last.layout()->boundingRect().height();
    for (const ImageBox& box : m_imageBoxes) {
        if (withFloats && box.floating && box.position >= blockBox.start
            && box.position < blockBox.end)
            bottom = std::max(bottom, floatRect(box).bottom() + box.margin.bottom());
    }
    bottom += blockBox.bottom;
    // The width is the text width less the indents of the enclosing boxes.
    return QRectF(blockBox.left, top, m_width - blockBox.left - blockBox.right, bottom - top);
}

void StyledText::keepMinimumHeights()
{
    // What follows a box too short goes down by what it lacks. A next block is placed
    // after the text above it, so floats do not count; the end of the text comes after
    // the floats too, so there they do.
    for (BlockBox& blockBox : m_blockBoxes) {
        if (blockBox.minHeight <= 0)
            continue;
        // The block after the box's last text; an invalid one means the box ends the document.
        const QTextBlock next = m_document->findBlock(blockBox.end - 1).next();
        const qreal lacking = std::max<qreal>(
            0, blockBox.minHeight - naturalRect(blockBox, !next.isValid()).height());
        // An unchanged shortfall skips the edit, so repeating a layout does not touch the formats
        // again.
        if (std::abs(lacking - blockBox.added) < 0.01)
            continue;
        if (next.isValid()) {
            QTextBlockFormat format = next.blockFormat();
            // The margin already includes the previous amount, which is taken back first. For
            // example, a margin of 38 (8 plus 30 added) becomes 38 - 30 + 20 = 28, so repeated
            // layouts never pile up.
            format.setTopMargin(format.topMargin() - blockBox.added + lacking);
            QTextCursor(next).setBlockFormat(format);
        } else {
            QTextFrameFormat format = m_document->rootFrame()->frameFormat();
            format.setBottomMargin(format.bottomMargin() - blockBox.added + lacking);
            // At the end of the text, the root frame's bottom margin takes the extra room.
            m_document->rootFrame()->setFrameFormat(format);
        }
        // The boxes are handled in list order, each followed by a relayout, so later boxes are
        // measured at their moved positions.
        blockBox.added = lacking;
        (void)m_document->size();
    }
}

QRectF StyledText::imageRect(const QString& src) const
{
    for (const ImageBox& box : m_imageBoxes) {
        if (box.src != src)
            continue;
        if (box.floating)
            return floatRect(box);
        // An inline image is the single U+FFFC character at its position.
        const QList<QRectF> rects = rangeRects(box.position, box.position + 1);
        if (rects.isEmpty())
            return {};
        // The box stands on the line's baseline.
        const QTextBlock block = m_document->findBlock(box.position);
        // A non-empty rectangle list means this block has a layout.
        const QTextLine line = block.layout()->lineForTextPosition(box.position - block.position());
        const qreal baseline = block.layout()->position().y() + line.y() + line.ascent();
        // The bottom edge sits on the baseline. For example, a baseline at 30 with a height of 20
        // puts the top at 10.
        return QRectF(QPointF(rects.first().left(), baseline - box.size.height()), box.size);
    }
    return {};
}

void StyledText::setImage(const QString& src, const QPixmap& pixmap)
{
    // The handler draws boxes of fixed size, so a new pixmap needs a repaint but no new layout.
    m_images->setPixmap(src, pixmap);
}

void StyledText::draw(QPainter& painter, const QPointF& origin, const QString& pressedLink) const
{
    painter.save();
    painter.translate(origin);
    // Box rectangles come from the layout, so boxes are drawn only once there is one.
    if (m_width >= 0) {
        for (const BlockBox& blockBox : m_blockBoxes) {
            // A null style belongs to a box kept only for its minimum height.
            if (blockBox.style)
                blockBox.style->draw(painter, blockBoxRect(blockBox));
        }
    }
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without its own colour uses the global sheet's text colour.
    context.palette.setColor(QPalette::Text, StyleSheet::globalStyleSheet().textColor());
    if (!pressedLink.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPressedLinkColor);
        // The backgrounds are painted before the document, so the link text lies on top of them.
        for (const QRectF& rect : linkRects(pressedLink))
            painter.drawRoundedRect(rect, kPressedLinkRadius, kPressedLinkRadius);
        painter.restore();
        // The link's text in its style's pressed colour.
        for (const PressedRun& run : m_pressedRuns) {
            if (run.url != pressedLink)
                continue;
            QAbstractTextDocumentLayout::Selection selection;
            // Each run becomes a selection that changes only the foreground across run.start to
            // run.end.
            selection.cursor = QTextCursor(m_document.get());
            selection.cursor.setPosition(run.start);
            selection.cursor.setPosition(run.end, QTextCursor::KeepAnchor);
            selection.format.setForeground(run.color);
            context.selections.append(selection);
        }
    }
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}
