/*
 * Builds a grey bar in one row: a left button, a centred white title and an optional right button.
 * The buttons' clicks are re-emitted as leftTapped and rightTapped.
 */
#include "platform/services/ModalTopBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Bar buttons take no keyboard focus and share one stylesheet: white text on grey, darker when
// pressed, and pale text when disabled.
QPushButton* makeBarButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: "
                                         "rgb(128,128,128); border: 1px solid rgb(100,100,100);"
                                         " border-radius: 4px; font-size: 15px; padding: 0 10px; }"
                                         "QPushButton:pressed { background: rgb(100,100,100); }"
                                         "QPushButton:disabled { color: rgb(200,200,200); }"));
    return button;
}

} // namespace

ModalTopBar::ModalTopBar(
    const QString& leftTitle, const QString& title, const QString& rightTitle, QWidget* parent)
    : QWidget(parent)
    , m_left(makeBarButton(leftTitle, this))
    , m_title(new QLabel(title, this))
    , m_right(rightTitle.isEmpty() ? nullptr : makeBarButton(rightTitle, this))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 7, 6, 7);
    layout->addWidget(m_left);
    // Stretch factor 1 gives the title all the width left between the two sides.
    layout->addWidget(m_title, 1);
    // The title stays centred: the right side takes the left button's room.
    if (m_right)
        layout->addWidget(m_right);
    else
        layout->addSpacing(m_left->sizeHint().width());
    connect(m_left, &QPushButton::clicked, this, &ModalTopBar::leftTapped);
    if (m_right)
        connect(m_right, &QPushButton::clicked, this, &ModalTopBar::rightTapped);
}
