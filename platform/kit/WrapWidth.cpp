#include "platform/kit/WrapWidth.h"

#include <cmath>

qreal WrapWidth::forLastLine(const QString& text, const TextPainter::Attributes& attributes,
    qreal width, qreal maxHeight, int shortestLastLine)
{
    const TextPainter::Layout full = TextPainter::layout(text, attributes, width, maxHeight);
    const qsizetype lineCount = full.lines.size();
    if (width <= 0 || full.truncated || lineCount < 2
        || full.lines.last().size() >= shortestLastLine)
        return width;
    const auto laidOutAt
        = [&](int w) { return TextPainter::layout(text, attributes, w, maxHeight); };
    // The narrowest whole width that keeps the count of lines: there the end is longest.
    int low = 1;
    int high = int(std::floor(width));
    while (low < high) {
        const int middle = (low + high) / 2;
        const TextPainter::Layout narrower = laidOutAt(middle);
        if (!narrower.truncated && narrower.lines.size() == lineCount)
            high = middle;
        else
            low = middle + 1;
    }
    const auto endIsLongEnough = [&](int w) {
        const TextPainter::Layout at = laidOutAt(w);
        return !at.truncated && at.lines.size() == lineCount
            && at.lines.last().size() >= shortestLastLine;
    };
    if (!endIsLongEnough(high))
        return width;
    // Between that and the full width the end only gets shorter: take the widest that
    // still gives it enough.
    low = high;
    high = int(std::floor(width));
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (endIsLongEnough(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}
