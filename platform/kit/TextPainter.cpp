#include "platform/kit/TextPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

struct Line
{
    int paragraph = 0;
    int start = 0; // offset of the line's first character in its paragraph
    QString text;
};

bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle
        || mode == LineBreakMode::TruncateTail;
}

Qt::TextElideMode elideMode(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return Qt::ElideLeft;
    case LineBreakMode::TruncateMiddle:
        return Qt::ElideMiddle;
    default:
        return Qt::ElideRight;
    }
}

QStringList paragraphsOf(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QChar(0x2028), QLatin1Char('\n'));
    normalised.replace(QChar(0x2029), QLatin1Char('\n'));
    return normalised.split(QLatin1Char('\n'));
}

// Lays out `paragraph` from `from` to `to` and appends its lines (offsets in the
// paragraph). Answers the start of the last line when `keepLast` is false and more
// than one line came out: the caller lays out again from there.
qsizetype wrapPiece(const QString& paragraph, qsizetype from, qsizetype to, const QFont& font,
    qreal width, LineBreakMode mode, bool keepLast, QList<QPair<int, QString>>& result)
{
    const QString piece = paragraph.mid(from, to - from);
    QTextLayout layout(piece, font);
    QTextOption option;
    option.setWrapMode(mode == LineBreakMode::CharacterWrap
            ? QTextOption::WrapAnywhere
            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    qsizetype next = to;
    if (!keepLast) {
        if (spans.size() < 2)
            return -1;
        next = from + spans.takeLast().first;
    }
    for (const auto& [start, length] : spans) {
        // A break at a space leaves the space at the line's end; it takes no room there.
        qsizetype end = length;
        while (end > 0 && piece.at(start + end - 1) == QLatin1Char(' '))
            --end;
        result.append({ int(from + start), piece.mid(start, end) });
    }
    return next;
}

// Breaks one paragraph into lines no wider than `width`, as (start, text) pairs. A long
// paragraph is laid out a window at a time, so one word without a break opportunity
// costs time in proportion to its length: the last line of each window is laid out
// again with the next one, as it may go on past the window's end.
QList<QPair<int, QString>> wrapParagraph(
    const QString& paragraph, const QFont& font, qreal width, LineBreakMode mode)
{
    QList<QPair<int, QString>> result;
    if (paragraph.isEmpty()) {
        result.append({ 0, QString() });
        return result;
    }
    constexpr qsizetype kWindow = 512;
    qsizetype from = 0;
    qsizetype window = kWindow;
    while (from < paragraph.size()) {
        qsizetype to = std::min(paragraph.size(), from + window);
        if (to < paragraph.size() && paragraph.at(to - 1).isHighSurrogate())
            --to;
        const bool last = to == paragraph.size();
        const qsizetype next = wrapPiece(paragraph, from, to, font, width, mode, last, result);
        if (next < 0) {
            window *= 2; // one line wider than the window: take more at once
            continue;
        }
        from = next;
        window = kWindow;
    }
    return result;
}

QFont shrunkToFit(
    const QString& firstParagraph, const TextPainter::Attributes& attributes, qreal width)
{
    QFont font = attributes.font;
    if (attributes.numberOfLines != 1 || attributes.minimumFontSize <= 0 || width <= 0)
        return font;
    int size = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF()));
    while (size > attributes.minimumFontSize
        && QFontMetricsF(font).horizontalAdvance(firstParagraph) > width) {
        --size;
        font.setPixelSize(size);
    }
    return font;
}

} // namespace

TextPainter::Layout TextPainter::layout(
    const QString& text, const Attributes& attributes, qreal width, qreal maxHeight)
{
    Layout result;
    const QStringList paragraphs = paragraphsOf(text);
    result.font = shrunkToFit(paragraphs.value(0), attributes, width);
    const QFontMetricsF metrics(result.font);
    result.lineHeight = metrics.lineSpacing();
    if (text.isEmpty())
        return result;

    int maxLines = attributes.numberOfLines > 0 ? attributes.numberOfLines : INT_MAX;
    if (maxHeight > 0)
        maxLines = std::min(maxLines, std::max(1, int(std::floor(maxHeight / result.lineHeight))));
    const bool wrap = attributes.numberOfLines != 1 && width > 0;

    QList<Line> lines;
    for (int p = 0; p < paragraphs.size() && !result.truncated; ++p) {
        if (lines.size() >= maxLines) {
            result.truncated = true;
            break;
        }
        if (!wrap) {
            lines.append({ p, 0, paragraphs[p] });
            continue;
        }
        for (const auto& [start, piece] :
            wrapParagraph(paragraphs[p], result.font, width, attributes.lineBreakMode)) {
            if (lines.size() >= maxLines) {
                result.truncated = true;
                break;
            }
            lines.append({ p, start, piece });
        }
    }

    const bool shorten = truncates(attributes.lineBreakMode);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        const bool last = i == lines.size() - 1;
        if (last && result.truncated && shorten) {
            // The last line takes the rest of its paragraph, and shows that more follows.
            QString rest = paragraphs[line.paragraph].mid(line.start);
            const bool restFits = width <= 0 || metrics.horizontalAdvance(rest) <= width;
            const bool moreParagraphs = line.paragraph < paragraphs.size() - 1 && restFits;
            if (moreParagraphs)
                rest += QChar(0x2026);
            line.text = width > 0
                ? metrics.elidedText(rest,
                    moreParagraphs ? Qt::ElideRight : elideMode(attributes.lineBreakMode), width)
                : rest;
        } else if (shorten && width > 0 && metrics.horizontalAdvance(line.text) > width) {
            result.truncated = true;
            line.text = metrics.elidedText(line.text, elideMode(attributes.lineBreakMode), width);
        }
    }

    qreal widest = 0;
    for (const Line& line : lines) {
        result.lines.append(line.text);
        widest = std::max(widest, metrics.horizontalAdvance(line.text));
    }
    if (width > 0)
        widest = std::min(widest, width);
    result.size = QSizeF(std::ceil(widest), std::ceil(result.lineHeight * lines.size()));
    return result;
}

QSizeF TextPainter::measure(
    const QString& text, const Attributes& attributes, qreal width, qreal maxHeight)
{
    return layout(text, attributes, width, maxHeight).size;
}

void TextPainter::draw(QPainter& painter, const QRectF& rect, const QString& text,
    const Attributes& attributes, const QColor& color, const Shadow& shadow)
{
    // Lines beyond the rectangle's height are not drawn, so the limit follows the frame.
    const Layout laidOut = layout(text, attributes, rect.width(), rect.height() + 0.5);
    drawLayout(painter, rect, laidOut, attributes.alignment, color, shadow);
}

void TextPainter::drawLayout(QPainter& painter, const QRectF& rect, const Layout& layout,
    Qt::Alignment alignment, const QColor& color, const Shadow& shadow)
{
    if (layout.lines.isEmpty())
        return;
    const QFontMetricsF metrics(layout.font);
    const qreal total = layout.lineHeight * layout.lines.size();
    qreal top = rect.top() + (rect.height() - total) / 2;
    if (alignment & Qt::AlignTop)
        top = rect.top();
    else if (alignment & Qt::AlignBottom)
        top = rect.bottom() - total;

    painter.save();
    painter.setFont(layout.font);
    painter.setClipRect(rect.adjusted(std::min<qreal>(0, shadow.offset.x()), -layout.lineHeight,
                            std::max<qreal>(0, shadow.offset.x()), layout.lineHeight),
        Qt::IntersectClip);
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const QString& line = layout.lines[i];
        const qreal w = metrics.horizontalAdvance(line);
        qreal x = rect.left();
        if (alignment & Qt::AlignRight)
            x = rect.right() - w;
        else if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - w) / 2;
        const qreal baseline = std::round(
            top + layout.lineHeight * qreal(i) + metrics.ascent() + metrics.leading() / 2);
        if (shadow.color.isValid() && shadow.color.alpha() > 0) {
            painter.setPen(shadow.color);
            painter.drawText(QPointF(x + shadow.offset.x(), baseline + shadow.offset.y()), line);
        }
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), line);
    }
    painter.restore();
}
