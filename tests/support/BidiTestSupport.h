#pragma once

#include "platform/kit/TextPainter.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <algorithm>

// Names whose bidi controls or invisible characters could reorder the words around
// them, each with a plain name that reads the same on its own (what the hostile name
// must look like wherever it is shown beside our own words).
namespace BidiTestSupport {

struct HostileName
{
    const char* what;
    QString text;
    QString readsAs;
};

inline QList<HostileName> hostileNames()
{
    return {
        { "right-to-left override", QStringLiteral("\u202E小明"), QStringLiteral("明小") },
        { "right-to-left embedding", QStringLiteral("\u202B小明"), QStringLiteral("小明") },
        { "right-to-left mark first", QStringLiteral("\u200F小明"), QStringLiteral("小明") },
        { "left-to-right isolate left open", QStringLiteral("\u2066小明"), QStringLiteral("小明") },
        { "right-to-left isolate left open", QStringLiteral("\u2067小明"), QStringLiteral("小明") },
        { "zero-width space", QStringLiteral("\u200B小明"), QStringLiteral("小明") },
        { "stray pop isolate, then an override", QStringLiteral("\u2069\u202E小明"),
            QStringLiteral("明小") },
        { "override closed early", QStringLiteral("\u202E小明\u202C\u202C"), QStringLiteral("明小") },
    };
}

/// A name in a right-to-left script: no control in it, yet beside our words it pulls
/// neutral characters (a slash, quotes) to its side unless it is isolated.
inline const QString kRightToLeftName = QStringLiteral("\u05D3\u05E0\u05D9");

/// The characters of `text` in the order a left-to-right line draws them (as a label
/// does), without invisible controls: what a reader sees.
inline QString visualOrder(const QString& text)
{
    QTextLayout layout(text, QFont(QStringLiteral("Noto Sans CJK SC"), 14));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4000);
    layout.endLayout();
    QList<QPair<qreal, QChar>> placed;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).category() == QChar::Other_Format)
            continue;
        const qreal leading = line.cursorToX(i, QTextLine::Leading);
        const qreal trailing = line.cursorToX(i, QTextLine::Trailing);
        placed.append({ (leading + trailing) / 2, text.at(i) });
    }
    std::stable_sort(placed.begin(), placed.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    QString drawn;
    for (const auto& [x, c] : placed)
        drawn.append(c);
    return drawn;
}

/// `text` drawn as a label draws it, black on white, `width` points wide.
inline QImage drawnLabel(const QString& text, int width = 300, int lines = 1)
{
    TextPainter::Attributes attributes;
    attributes.font = QFont(QStringLiteral("Noto Sans CJK SC"));
    attributes.font.setPixelSize(14);
    attributes.numberOfLines = lines;
    attributes.lineBreakMode = lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap;
    QImage image(width, 20 * lines, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TextPainter::draw(painter, QRectF(image.rect()), text, attributes, Qt::black);
    return image;
}

} // namespace BidiTestSupport
