/*
 * Stacks an event's wrapped text, its appendage strip and, when anyone has signed up, its
 * participant strip over a stretched background, then sizes itself to fit. textHeight and
 * heightFor measure a row before any view exists, and setActivityBody lays out with the same
 * constants, so the two agree. For a text of height h, the text sits at top 15, the strip spans h
 * + 25 to h + 90 and participants span h + 100 to h + 150. A final 10 gap gives h + 160, or h +
 * 100 without participants.
 */
#include "content/eventdetail/ActivityBodyView.h"

#include "content/eventdetail/ActivityAppendageView.h"
#include "content/eventdetail/ActivityParticipatorView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/menu/QXMenuImageView.h"

#include <cmath>

namespace {

constexpr int kTextLeft = 10;
constexpr int kTextTop = 15;
constexpr int kInnerLeft = 5;
constexpr int kInnerWidth = 290;
constexpr int kAppendageHeight = 65;
constexpr int kParticipatorHeight = 50;
constexpr int kGap = 10;

TextPainter::Attributes textAttributes()
{
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(14);
    attributes.numberOfLines = 0;
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.alignment = Qt::AlignLeft | Qt::AlignTop;
    return attributes;
}

} // namespace

ActivityBodyView::ActivityBodyView(QWidget* parent)
    : QWidget(parent)
{
    m_backgroundView = new QXMenuImageView(this);
    m_backgroundView->setImage(QStringLiteral("bg_9001.png"), 40, 20);
    m_description = new Label(this);
    m_description->setFont(Fonts::system(14));
    m_description->setTextColor(Qt::black);
    m_description->setBackgroundColor(Qt::transparent);
    m_description->setNumberOfLines(0);
    m_description->setLineBreakMode(LineBreakMode::WordWrap);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_appendageView = new ActivityAppendageView(this);
    m_participatorView = new ActivityParticipatorView(this);
}

ActivityBodyView::~ActivityBodyView() = default;

int ActivityBodyView::textHeight(const QString& body)
{
    // An empty text takes no height, so the appendage strip then starts at y 25.
    if (body.isEmpty())
        return 0;
    const QSizeF size = TextPainter::measure(body, textAttributes(), kTextWidth, kTextMaxHeight);
    return int(std::ceil(size.height()));
}

int ActivityBodyView::heightFor(const QXActivity& activity)
{
    return textHeight(activity.body())
        + (activity.participators().isEmpty() ? kExtraWithoutParticipators
                                              : kExtraWithParticipators);
}

void ActivityBodyView::setActivityBody(const QXActivityPtr& activity)
{
    const QString body = activity ? activity->body() : QString();
    m_description->setText(body);
    // The label's height is set on each fill, so a shorter text shrinks it back.
    m_description->setGeometry(kTextLeft, kTextTop, kTextWidth, textHeight(body));

    const int appendageTop = m_description->geometry().top() + m_description->height() + kGap;
    m_appendageView->setGeometry(kInnerLeft, appendageTop, kInnerWidth, kAppendageHeight);
    // The geometry is set before filling because the strip lays its labels out against its own
    // width.
    m_appendageView->setActivityBody(activity);

    int bottom = appendageTop + kAppendageHeight;
    const bool anyone = activity && !activity->participators().isEmpty();
    m_participatorView->setVisible(anyone);
    if (anyone) {
        m_participatorView->setGeometry(kInnerLeft, bottom + kGap, kInnerWidth, kParticipatorHeight);
        m_participatorView->setActivityBody(activity);
        bottom = m_participatorView->geometry().top() + kParticipatorHeight;
    } else {
        // Without participants the strip is hidden and also emptied, so it holds nothing from an
        // earlier event.
        m_participatorView->setActivityBody(nullptr);
    }
    resize(width(), bottom + kGap);
    m_backgroundView->setGeometry(0, 0, width(), height());
    // Lowered so the stretched image stays behind the text and both strips.
    m_backgroundView->lower();
}
