/*
 * Builds an alert whose message is replaced by its own content widget. That widget holds an
 * optional bold subtitle taken from the message's first line, and a fixed-height scroll area with
 * a word-wrapped label for the rest. The base view is given an empty message, and the content goes
 * in through setContentView(). The content height is the subtitle height plus a gap, plus
 * kMessageAreaHeight.
 */
#include "core/splash/QXAlertView.h"

#include "platform/kit/AlertChrome.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <cmath>

namespace {

// Content is 32 narrower than the alert panel.
constexpr int kInnerWidth = AlertView::kPanelWidth - 32;
// The description is narrowed by this much so its text does not run under the 4-pixel scroll bar.
constexpr int kScrollBarRoom = 8;
constexpr int kGap = 6;

const char* const kScrollBarStyle
    = "QScrollBar:vertical { width: 4px; background: transparent; }"
      "QScrollBar::handle:vertical { background: rgba(255,255,255,110);"
      " border-radius: 2px; min-height: 18px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
      " { height: 0px; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
      " { background: transparent; }";

Label* makeLabel(QWidget* parent, const QFont& font, Qt::Alignment alignment)
{
    auto* label = new Label(parent);
    label->setFont(font);
    label->setTextColor(AlertChrome::kAlertText);
    label->setShadowColor(QColor(0, 0, 0, 120));
    label->setShadowOffset(QPointF(0, -1));
    label->setAlignment(alignment | Qt::AlignTop);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    return label;
}

int fittedHeight(const Label* label, int width)
{
    // A height of 0 leaves the height open. Rounding up keeps a fractional last line from being
    // clipped.
    return int(std::ceil(label->sizeThatFits(QSizeF(width, 0)).height()));
}

} // namespace

QXAlertView::QXAlertView(const QString& title, const QString& message,
    const QString& cancelButtonTitle, const QStringList& otherButtonTitles, QWidget* parent)
    : AlertView(title, QString(), cancelButtonTitle, otherButtonTitles, parent)
{
    auto* content = new QWidget;
    int y = 0;

    // A message of several lines (or none) gets its first line as a bold second title.
    const qsizetype lineBreak = message.indexOf(QLatin1Char('\n'));
    QString description = message;
    // "A\nB" gives subtitle "A" and description "B". An empty message makes a subtitle label with
    // empty text, height 0 and an empty description. "A" alone skips this block, so the subtitle
    // stays null.
    if (message.isEmpty() || lineBreak >= 0) {
        m_subtitleLabel = makeLabel(content, Fonts::boldSystem(16), Qt::AlignHCenter);
        m_subtitleLabel->setText(lineBreak >= 0 ? message.left(lineBreak) : QString());
        const int height
            = m_subtitleLabel->text().isEmpty() ? 0 : fittedHeight(m_subtitleLabel, kInnerWidth);
        m_subtitleLabel->setGeometry(0, 0, kInnerWidth, height);
        // The gap is added only under a visible subtitle. An empty first line, as in "\nB", leaves
        // y at 0.
        y = height > 0 ? height + kGap : 0;
        description = lineBreak >= 0 ? message.mid(lineBreak + 1) : QString();
    }

    m_scrollView = new QScrollArea(content);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    // Not resizable, so the label keeps its fitted height and the area scrolls once the text is
    // taller than 100.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->setGeometry(0, y, kInnerWidth, kMessageAreaHeight);

    // Made without a parent because setWidget() reparents it into the scroll area.
    m_descriptionLabel = makeLabel(nullptr, Fonts::system(14), Qt::AlignLeft);
    m_descriptionLabel->setText(description);
    const int textWidth = kInnerWidth - kScrollBarRoom;
    m_descriptionLabel->resize(textWidth, fittedHeight(m_descriptionLabel, textWidth));
    m_scrollView->setWidget(m_descriptionLabel);
    m_descriptionLabel->setAutoFillBackground(false);
    // Dragging with the left mouse button scrolls the text the way a touch drag would.
    QScroller::grabGesture(m_scrollView->viewport(), QScroller::LeftMouseButtonGesture);

    // The content has no layout, so its size is set here from the subtitle part plus the fixed
    // area.
    content->resize(kInnerWidth, y + kMessageAreaHeight);
    setContentView(content);
}

QXAlertView::~QXAlertView() = default;
