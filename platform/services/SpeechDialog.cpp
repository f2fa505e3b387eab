/*
 * Builds the fixed 280 x 180 speech panel from two labels, a spinner and two buttons placed at
 * constant rectangles, and switches it between three modes. Each show method sets the mode, texts
 * and visibility, then calls layoutButtons and repaints. paintEvent always draws the panel
 * background, and draws the level bar from m_level only while listening.
 */
#include "platform/services/SpeechDialog.h"

#include "platform/kit/ActivityIndicator.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

//  +------------------------------------+  280 x 180, dark rounded panel
//  |             title (18)             |  y 16
//  |        message / level bar         |  y 56 .. 110
//  |   [ 说完了 ]          [ 取消 ]     |  y 128, 36 high
//  +------------------------------------+
constexpr QRect kTitleRect { 10, 16, 260, 26 };
constexpr QRect kMessageRect { 16, 56, 248, 44 };
// setLevel repaints just this bar, grown by 2 px so the antialiased rounded edges are redrawn too.
constexpr QRect kLevelRect { 40, 100, 200, 8 };
constexpr int kButtonTop = 128;
constexpr int kButtonHeight = 36;

QPushButton* makeButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgb(128,128,128); border: 1px solid rgb(90,90,90);"
        " border-radius: 5px; font-size: 16px; }"
        "QPushButton:pressed { background: rgb(100,100,100); }"));
    return button;
}

} // namespace

SpeechDialog::SpeechDialog(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_spinner(new ActivityIndicator(ActivityIndicator::IndicatorStyle::White, this))
    , m_done(makeButton(QStringLiteral("说完了"), this))
    , m_cancel(makeButton(QStringLiteral("取消"), this))
{
    resize(kSize);
    m_title->setGeometry(kTitleRect);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    m_message->setGeometry(kMessageRect);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: rgb(230,230,230); font-size: 14px;"));
    // Centres the spinner horizontally by its own width: a 20 px spinner would sit at x = (280 −
    // 20) / 2 = 130.
    m_spinner->move((kSize.width() - m_spinner->width()) / 2, 70);
    connect(m_done, &QPushButton::clicked, this, &SpeechDialog::doneTapped);
    connect(m_cancel, &QPushButton::clicked, this, &SpeechDialog::cancelTapped);
    // A fresh dialog starts in the listening layout with both buttons visible.
    showListening();
}

void SpeechDialog::showListening()
{
    m_mode = Mode::Listening;
    // Resets the bar so a dialog that re-enters listening starts empty.
    m_level = 0;
    m_title->setText(QStringLiteral("请说话"));
    m_message->setText(QStringLiteral("说完后点“说完了”"));
    m_spinner->stopAnimating();
    m_spinner->hide();
    m_cancel->setText(QStringLiteral("取消"));
    m_done->show();
    // layoutButtons reads whether Done is hidden, so it must run after the show/hide above.
    layoutButtons();
    update();
}

void SpeechDialog::showRecognising()
{
    m_mode = Mode::Recognising;
    m_title->setText(QStringLiteral("正在识别..."));
    m_message->clear();
    m_spinner->show();
    m_spinner->startAnimating();
    m_cancel->setText(QStringLiteral("取消"));
    m_done->hide();
    layoutButtons();
    update();
}

void SpeechDialog::showError(const QString& message)
{
    m_mode = Mode::Error;
    m_title->setText(QStringLiteral("识别失败"));
    m_message->setText(message);
    m_spinner->stopAnimating();
    m_spinner->hide();
    m_cancel->setText(QStringLiteral("关闭"));
    m_done->hide();
    layoutButtons();
    update();
}

void SpeechDialog::setLevel(double level)
{
    // Callers may pass more than 1 (for example rms / 8000 for a loud chunk); 1.5 becomes 1.0, a
    // full bar, and negatives become 0.
    m_level = std::clamp(level, 0.0, 1.0);
    update(kLevelRect.adjusted(-2, -2, 2, 2));
}

QString SpeechDialog::message() const
{
    return m_message->text();
}

void SpeechDialog::layoutButtons()
{
    // With Done hidden, the 120 px Cancel is centred: 80 + 60 = 140, half of 280. With both shown,
    // they span 20..130 and 150..260, leaving 20 px margins on each side.
    if (m_done->isHidden()) {
        m_cancel->setGeometry(80, kButtonTop, 120, kButtonHeight);
    } else {
        m_done->setGeometry(20, kButtonTop, 110, kButtonHeight);
        m_cancel->setGeometry(150, kButtonTop, 110, kButtonHeight);
    }
}

void SpeechDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(30, 30, 30, 225));
    // The half-pixel inset keeps the 1 px border stroke inside the widget instead of half clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (m_mode != Mode::Listening)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 80, 80));
    painter.drawRoundedRect(kLevelRect, 4, 4);
    painter.setBrush(QColor(120, 200, 110));
    // The fill is the bar's width times the level: 0.25 gives 50 of 200 px.
    painter.drawRoundedRect(QRectF(kLevelRect.left(), kLevelRect.top(),
                                kLevelRect.width() * m_level, kLevelRect.height()),
        4, 4);
}
