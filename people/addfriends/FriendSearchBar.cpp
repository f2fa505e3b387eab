/*
 * Lays out a search field and a cancel button on a patterned bar and turns their events into three
 * signals. The cancel button is shown, and room is made for it, only while the field holds text.
 * Every text change re-lays out the bar before textChanged goes out, and the search key drops
 * focus before it reports.
 */
#include "people/addfriends/FriendSearchBar.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"

#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kMargin = 7;
constexpr int kCancelWidth = 50;

} // namespace

FriendSearchBar::FriendSearchBar(QWidget* parent)
    : QWidget(parent)
{
    resize(320, kHeight);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(kPlaceholder);
    Keyboard::setReturnKeyType(m_field, Qt::EnterKeySearch);
    m_field->setClearButtonEnabled(true);
    // The keyboard comes up when the member touches the bar, not when the hub opens.
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->setFont(Fonts::system(14));
    m_field->setAccessibleName(QStringLiteral("搜索"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid "
                                          "#a8a8a0; border-radius: 14px; padding: 0 10px; }"));
    m_cancel = new Button(this);
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(QColor(70, 70, 70));
    m_cancel->setTitleFont(Fonts::system(14));
    m_cancel->setAccessibleName(QStringLiteral("取消"));
    m_cancel->hide();
    connect(m_cancel, &Button::touchUpInside, this, &FriendSearchBar::cancel);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Focus is cleared before the signal, so the field has already lost focus when handlers
        // run.
        endEditing();
        emit searchKeyPressed(m_field->text());
    });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The button shows only while there is text. layoutField then narrows the field to make
        // room for it.
        m_cancel->setVisible(!text.isEmpty());
        layoutField();
        emit textChanged(text);
    });
    layoutField();
}

FriendSearchBar::~FriendSearchBar() = default;

QString FriendSearchBar::text() const
{
    return m_field->text();
}

void FriendSearchBar::cancel()
{
    // clear() emits textChanged with empty text when there was text, which hides the button and
    // widens the field; cancelled follows.
    m_field->clear();
    m_field->clearFocus();
    emit cancelled();
}

void FriendSearchBar::endEditing()
{
    m_field->clearFocus();
}

void FriendSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pattern brush tiles the whole bar on each paint.
    painter.fillRect(rect(), ImageLoader::shared().patternBrush(QStringLiteral("searchbarBG.png")));
}

void FriendSearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laid out again so the field keeps its margins at the new width.
    layoutField();
}

void FriendSearchBar::layoutField()
{
    // At width 320 an empty field is 306 wide. With text it is 256, and the button sits at x 268,
    // 50 wide, both 30 high.
    const int right = m_field->text().isEmpty() ? 0 : kCancelWidth;
    m_field->setGeometry(kMargin, kMargin, width() - 2 * kMargin - right, kHeight - 2 * kMargin);
    m_cancel->setGeometry(width() - kCancelWidth - 2, kMargin, kCancelWidth, kHeight - 2 * kMargin);
}
