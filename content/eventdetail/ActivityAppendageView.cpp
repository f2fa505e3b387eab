/*
 * Lays out an event's thumbnail, time span and place remark inside a strip, and opens the
 * full-size photo when the thumbnail is tapped. setActivityBody does all the work in one pass: it
 * keeps the event for the tap handler, rebuilds the thumbnail view, fills both labels, then places
 * them beside the photo or without it, depending on how many lines the place needs. It reads
 * width(), so the strip must be sized before it is filled.
 */
#include "content/eventdetail/ActivityAppendageView.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/style/QXConatinerButton.h"
#include "shell/widgets/QXPhotoPreviewBrowser.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor kGrey(160, 160, 160);
const QRect kPhotoFrame(10, 5, ActivityAppendageView::kPhotoSide, ActivityAppendageView::kPhotoSide);

// Small grey label that lets touches pass through to what lies beneath it.
Label* greyLabel(QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(12));
    label->setTextColor(kGrey);
    label->setBackgroundColor(Qt::transparent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ActivityAppendageView::ActivityAppendageView(QWidget* parent)
    : QWidget(parent)
{
    m_photo = new QXConatinerButton(kPhotoFrame, this);
    m_photo->hide();
    connect(m_photo, &QXConatinerButton::touchUpInside, this, [this] { onPhotoTapped(); });
    m_startTime = greyLabel(this);
    m_position = greyLabel(this);
    m_position->setNumberOfLines(0);
    m_position->setLineBreakMode(LineBreakMode::WordWrap);
}

ActivityAppendageView::~ActivityAppendageView() = default;

void ActivityAppendageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void ActivityAppendageView::setActivityBody(const QXActivityPtr& activity)
{
    m_activity = activity;
    // An event with no thumbnail hides the button but leaves the previous image view inside it.
    const bool hasPhoto = activity && activity->hasThumbnailURL();
    m_photo->setVisible(hasPhoto);
    if (hasPhoto) {
        // A fresh image view each time: the last event's picture never shows here.
        delete m_photoView;
        m_photoView = new UrlImageView(m_photo->contentView());
        m_photoView->setGeometry(0, 0, kPhotoSide, kPhotoSide);
        m_photoView->setContentMode(ContentMode::AspectFill);
        m_photoView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_photoView->setUrlPath(QXUtilities::imagePath(activity->thumbnail(), kPhotoQuality));
        m_photoView->show();
    }

    m_startTime->setText(activity ? QXUtilities::formaterDayintervalStringFrom(
                                        activity->startTime(), activity->finishedTime())
                                  : QString());
    m_position->setText(activity && activity->location() ? activity->location()->remark() : QString());

    // With the 55-wide photo at x 10, the text starts at 10 + 55 + 10 = 75; without the photo it
    // starts at 10.
    const int left = hasPhoto ? kPhotoFrame.right() + 1 + 10 : 10;
    const int lineWidth = hasPhoto ? width() - 80 : width() - 20;
    TextPainter::Attributes attributes;
    attributes.font = m_position->font();
    attributes.numberOfLines = 0;
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    // One line's height is measured from a single CJK glyph and rounded up, so both labels get
    // whole-pixel heights.
    const qreal oneLine = TextPainter::layout(QStringLiteral("国"), attributes).lineHeight;
    const int lineHeight = int(std::ceil(oneLine));
    const TextPainter::Layout place
        = TextPainter::layout(m_position->text(), attributes, lineWidth, lineWidth * kTwoLines);
    // With one line or none, the time sits 8 below the photo's top, at y 13, and the place follows
    // 2 below it, forced to one line. The line count is set on every fill, so a reused strip never
    // keeps the last event's count.
    if (place.lines.size() <= 1) {
        m_startTime->setGeometry(left, kPhotoFrame.top() + 8, lineWidth, lineHeight);
        m_position->setNumberOfLines(1);
        m_position->setGeometry(
            left, m_startTime->geometry().bottom() + 1 + 2, lineWidth, lineHeight);
    } else {
        // Two lines at most; the CJK face's lines are taller than the nominal 27.5.
        m_startTime->setGeometry(left, kPhotoFrame.top(), lineWidth, lineHeight);
        m_position->setNumberOfLines(2);
        // The place box is at least ceil(27.5) = 28 high, and grows to two measured lines when
        // those are taller.
        m_position->setGeometry(left, m_startTime->geometry().bottom() + 1 + 2, lineWidth,
            std::max(int(std::ceil(kTwoLines)), 2 * lineHeight));
    }
}

void ActivityAppendageView::onPhotoTapped()
{
    // Uses the kept event, so a tap before any fill, or on an event without a thumbnail, does
    // nothing. The path is asked with 0 in place of the thumbnail's kPhotoQuality.
    if (!m_activity || !m_activity->hasThumbnailURL())
        return;
    QXPhotoPreviewBrowser preview(
        QXUtilities::imagePath(m_activity->thumbnail(), 0), m_activity->body());
    preview.showPhotoPreviewInViewController(window());
}
