/*
 * A bottom-anchored choice sheet over a dimmed backdrop, holding a title, an optional content view
 * and buttons indexed by ChoiceOverlay. The cancel and destructive indices pick each button's
 * style in buttonsChanged. layoutSheet walks the children top to bottom, either only measuring or
 * also placing them, and returns the sheet's height. relayout then anchors the sheet to the
 * overlay's bottom edge. Every change to the title, buttons, content or row mode ends in relayout.
 * showInView and animateOut slide the sheet in and out.
 */
#include "platform/kit/ActionSheet.h"

#include "platform/kit/AlertChrome.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kInset = 10;
constexpr int kGap = 8;
constexpr int kCancelGap = 14;
constexpr int kTopPadding = 12;
constexpr int kBottomPadding = 12;

// Paints the sheet's chrome behind its children.
class SheetPainter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Painting the chrome from a filter that returns false lets the sheet then paint normally,
        // and its children draw over the chrome.
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            QPainter painter(widget);
            AlertChrome::paintSheetPanel(painter, QRectF(widget->rect()));
        }
        return false;
    }
};

} // namespace

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
    const QString& destructiveButtonTitle, const QStringList& otherButtonTitles, QWidget* parent)
    : ChoiceOverlay(parent)
{
    m_backdrop = AlertChrome::createBackdrop(this, AlertChrome::Backdrop::Flat);
    m_sheet = new QWidget(this);
    // The filter is parented to the sheet, so it is destroyed with the sheet.
    m_sheet->installEventFilter(new SheetPainter(m_sheet));

    m_titleLabel = new Label(title, m_sheet);
    m_titleLabel->setFont(Fonts::system(14));
    m_titleLabel->setTextColor(AlertChrome::kSheetTitleText);
    m_titleLabel->setShadowColor(QColor(0, 0, 0, 160));
    m_titleLabel->setShadowOffset(QPointF(0, -1));
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_titleLabel->setNumberOfLines(0);

    // Buttons are added in order: destructive, then others, then cancel. With "Delete", ["A", "B"]
    // and "Cancel", the indices are 0 to 3, with destructive at 0 and cancel at 3.
    if (!destructiveButtonTitle.isEmpty())
        m_destructiveIndex = addButton(destructiveButtonTitle);
    for (const QString& other : otherButtonTitles)
        addButton(other);
    if (!cancelButtonTitle.isEmpty())
        m_cancelIndex = addButton(cancelButtonTitle);
    buttonsChanged();
}

ActionSheet::ActionSheet(QObject* owner, const QString& title, const QList<Action>& actions,
    const QString& cancelButtonTitle, QWidget* parent)
    : ActionSheet(title, QString(), QString(), {}, parent)
{
    setOwner(owner);
    for (const Action& action : actions)
        addAction(action);
    if (!cancelButtonTitle.isEmpty())
        m_cancelIndex = addButton(cancelButtonTitle);
    buttonsChanged();
}

ActionSheet::~ActionSheet() = default;

QString ActionSheet::title() const
{
    return m_titleLabel->text();
}

void ActionSheet::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
    relayout();
}

void ActionSheet::setCancelButtonIndex(int index)
{
    // An index without a button clears the role to -1.
    m_cancelIndex = button(index) ? index : -1;
    buttonsChanged();
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructiveIndex = button(index) ? index : -1;
    buttonsChanged();
}

int ActionSheet::firstOtherButtonIndex() const
{
    // Returns the lowest index that is neither cancel nor destructive, or -1 when there is none.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    }
    return -1;
}

void ActionSheet::setButtonsInOneRow(bool oneRow)
{
    m_oneRow = oneRow;
    relayout();
}

void ActionSheet::setContentView(QWidget* view, bool fullWidth)
{
    // Replacing the content view deletes the old one, even when the replacement is null; setting
    // the same view again keeps it.
    if (m_contentView != view)
        delete m_contentView;
    m_contentView = view;
    m_contentFullWidth = fullWidth;
    if (view) {
        view->setParent(m_sheet);
        view->show();
    }
    relayout();
}

void ActionSheet::buttonsChanged()
{
    using Kind = AlertChrome::ButtonKind;
    for (int i = 0; i < numberOfButtons(); ++i) {
        // If cancel and destructive share an index, the cancel style wins.
        const Kind kind = i == m_cancelIndex ? Kind::SheetCancel
            : i == m_destructiveIndex        ? Kind::Destructive
                                             : Kind::Light;
        AlertChrome::styleButton(button(i), kind);
    }
    relayout();
}

int ActionSheet::sheetHeight() const
{
    // With apply false, layoutSheet only measures and places nothing.
    return const_cast<ActionSheet*>(this)->layoutSheet(false);
}

// Places the sheet's children (when `apply`) and returns the sheet's height.
int ActionSheet::layoutSheet(bool apply)
{
    // The sheet is always the window's fixed width, whatever the overlay's width.
    const int width = Window::kWidth;
    const int inner = width - 2 * kInset;
    int y = kTopPadding;
    if (!m_titleLabel->text().isEmpty()) {
        const int h = int(std::ceil(m_titleLabel->sizeThatFits(QSizeF(inner, 0)).height()));
        if (apply)
            m_titleLabel->setGeometry(kInset, y, inner, h);
        // The title gets 2 extra points below it beyond the usual gap.
        y += h + kGap + 2;
    }
    if (apply)
        m_titleLabel->setVisible(!m_titleLabel->text().isEmpty());
    if (m_contentView) {
        // The content view keeps the height it already has; only its position and width are set
        // here.
        const int h = m_contentView->height();
        if (apply) {
            m_contentView->setGeometry(
                m_contentFullWidth ? QRect(0, y, width, h) : QRect(kInset, y, inner, h));
        }
        y += h + kGap;
    }
    const int count = numberOfButtons();
    if (m_oneRow && count > 0) {
        // For example, an inner width of 300 with 2 buttons gives each = (300 - 8) / 2 = 146, at x
        // = 10 and 164. In row mode, cancel keeps its index slot instead of moving last.
        const int each = (inner - kGap * (count - 1)) / count;
        for (int i = 0; i < count && apply; ++i)
            button(i)->setGeometry(kInset + i * (each + kGap), y, each, kButtonHeight);
        y += kButtonHeight + kGap;
    } else {
        for (int i = 0; i < count; ++i) {
            if (i == m_cancelIndex)
                continue;
            if (apply)
                button(i)->setGeometry(kInset, y, inner, kButtonHeight);
            y += kButtonHeight + kGap;
        }
        // Cancel is placed after all the others. When other buttons exist, it sits 14 points below
        // them instead of 8.
        if (Button* cancel = button(m_cancelIndex)) {
            if (count > 1)
                y += kCancelGap - kGap;
            if (apply)
                cancel->setGeometry(kInset, y, inner, kButtonHeight);
            y += kButtonHeight + kGap;
        }
    }
    // The gap after the last item is removed and the bottom padding added. One button alone, with
    // no title or content, gives 12 + kButtonHeight + 12.
    return y - kGap + kBottomPadding;
}

void ActionSheet::relayout()
{
    const int height = layoutSheet(true);
    m_backdrop->setGeometry(rect());
    // While a slide runs, the sheet is only resized, so its moving position is not overwritten.
    if (Animator::isAnimating(m_sheet)) {
        m_sheet->resize(Window::kWidth, height);
        return;
    }
    const int top = this->height() - height;
    m_sheet->setGeometry(0, top, Window::kWidth, height);
}

void ActionSheet::showInView(QWidget* view)
{
    // A sheet already showing, or one that fails to attach, does nothing.
    if (isShowing() || !attach(view))
        return;
    relayout();
    const int height = m_sheet->height();
    // The sheet starts just below the overlay's bottom edge and slides up while the backdrop fades
    // from 0 to 0.45 over the same time.
    m_sheet->move(0, this->height());
    Animator::setOpacity(m_backdrop, 0);
    Animator::fadeTo(m_backdrop, 0.45, AnimationOptions::lasting(kSlideMs));
    AnimationOptions slide = AnimationOptions::lasting(kSlideMs);
    slide.easing = QEasingCurve(QEasingCurve::OutCubic);
    Animator::moveTo(m_sheet, QPoint(0, this->height() - height), std::move(slide));
}

void ActionSheet::animateOut(std::function<void()> done)
{
    Animator::fadeTo(m_backdrop, 0, AnimationOptions::lasting(kSlideMs));
    // Only the slide carries the done callback, so it runs when the sheet is off screen.
    AnimationOptions slide = AnimationOptions::lasting(kSlideMs, std::move(done));
    slide.easing = QEasingCurve(QEasingCurve::InCubic);
    Animator::moveTo(m_sheet, QPoint(0, height()), std::move(slide));
}

void ActionSheet::keyPressEvent(QKeyEvent* event)
{
    // Every key is accepted so none reaches widgets beneath; Escape taps the cancel index.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        tapButton(m_cancelIndex);
}

void ActionSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resized overlay re-anchors the sheet to its new bottom edge and stretches the backdrop
    // over it.
    relayout();
}
