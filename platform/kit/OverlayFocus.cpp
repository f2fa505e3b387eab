#include "platform/kit/OverlayFocus.h"

#include "platform/kit/Window.h"

#include <QApplication>
#include <QWidget>

OverlayFocus::OverlayFocus(QWidget* overlay)
    : QObject(overlay)
    , m_overlay(overlay)
{
    connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void OverlayFocus::take()
{
    QWidget* focused = QApplication::focusWidget();
    m_next
        = focused && focused != m_overlay && !m_overlay->isAncestorOf(focused) ? focused : nullptr;
    m_holding = true;
    m_overlay->setFocus(Qt::OtherFocusReason);
}

void OverlayFocus::giveBack()
{
    if (!m_holding)
        return;
    m_holding = false;
    // Hiding a focused widget would pass the focus on to whatever comes next.
    m_overlay->clearFocus();
    if (m_next && m_next->isVisible())
        m_next->setFocus(Qt::OtherFocusReason);
}

void OverlayFocus::onFocusChanged(QWidget* now)
{
    if (!m_holding || !liesUnder(now))
        return;
    // The app named a field under the overlay: it is the one to type into afterwards,
    // and the overlay keeps the keys meanwhile.
    m_next = now;
    m_overlay->setFocus(Qt::OtherFocusReason);
}

bool OverlayFocus::liesUnder(const QWidget* widget) const
{
    if (!widget || widget->window() != m_overlay->window())
        return false;
    const auto* phone = qobject_cast<const Window*>(m_overlay->window());
    const QList<QWidget*> overlays = phone ? phone->overlays() : QList<QWidget*>();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == m_overlay || overlays.contains(const_cast<QWidget*>(w))
            || w->findChild<OverlayFocus*>(QString(), Qt::FindDirectChildrenOnly))
            return false;
    }
    return true;
}
