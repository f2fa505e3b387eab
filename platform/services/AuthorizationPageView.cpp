/*
 * Shows an authorization page as rich text. Clicks on links are only reported; the view follows
 * none of them itself. textTargets walks every block's text fragments, keeps the anchor fragments
 * and maps their drawn boxes from document coordinates to this widget's coordinates, accounting
 * for scrolling and the viewport's offset.
 */
#include "platform/services/AuthorizationPageView.h"

#include "platform/framework/InertTextDocument.h"
#include "platform/kit/Fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

AuthorizationPageView::AuthorizationPageView(QWidget* parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFont(Fonts::system(15));
    setDocument(new InertTextDocument(this));
}

QList<TextTargetSource::Target> AuthorizationPageView::textTargets() const
{
    QList<Target> targets;
    const QTextDocument* doc = document();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPoint viewportOrigin = viewport()->mapTo(this, QPoint(0, 0));
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF blockOrigin = doc->documentLayout()->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            // Layout queries take positions relative to the block, not to the document.
            const int start = fragment.position() - block.position();
            const QTextLine line = layout->lineForTextPosition(start);
            if (!line.isValid())
                continue;
            // The box spans from the x of the fragment's first character to the x just past its
            // last, on the line that holds its start.
            const qreal left = line.cursorToX(start);
            const qreal right = line.cursorToX(start + fragment.length());
            const QRectF local(
                blockOrigin.x() + left, blockOrigin.y() + line.y(), right - left, line.height());
            targets.append(
                { fragment.text(), local.toAlignedRect().translated(viewportOrigin - scroll) });
        }
    }
    return targets;
}
