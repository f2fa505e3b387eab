/*
 * Builds a bar tab with a busy cover: a child view styled like the bar, holding a centred spinner.
 * updateLoadingView() fits the cover, then shows it and runs the spinner exactly while the tab is
 * disabled; it runs on construction, on resize and on every state change. Changes of visibility or
 * of the cover call the bar's layoutTabs() through a guarded pointer.
 */
#include "shell/compose/QXPostTab.h"

#include "platform/framework/StyledView.h"
#include "platform/kit/ActivityIndicator.h"
#include "shell/compose/QXPostBar.h"

QXPostTab::QXPostTab(const TabItem& item, QXPostBar* tabBar)
    : StyledButton(item.title, QString(), tabBar)
    , m_item(item)
    , m_tabBar(tabBar)
{
    m_loadingView = new StyledView(this);
    m_loadingView->setStyleName(QXPostBar::kStyleName);
    m_activity = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, m_loadingView);
    m_activity->setHidesWhenStopped(true);
    m_loadingView->hide();
    updateLoadingView();
}

QXPostTab::~QXPostTab() = default;

void QXPostTab::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    StyledButton::setVisible(visible);
    // Only a real change of hidden state lays the bar out again; repeated show() calls add
    // nothing.
    if (wasHidden != isHidden())
        relayoutBar();
}

void QXPostTab::stateDidChange()
{
    StyledButton::stateDidChange();
    const bool covered = !m_loadingView->isHidden();
    updateLoadingView();
    // The bar is relaid out only when the cover actually appeared or disappeared.
    if (covered != !m_loadingView->isHidden())
        relayoutBar();
}

void QXPostTab::resizeEvent(QResizeEvent* event)
{
    StyledButton::resizeEvent(event);
    updateLoadingView();
}

void QXPostTab::updateLoadingView()
{
    m_loadingView->setGeometry(rect());
    const QSize spinner = m_activity->size();
    // Centred: a 45 by 44 tab with a 20 by 20 spinner puts the spinner at (12, 12).
    m_activity->move((width() - spinner.width()) / 2, (height() - spinner.height()) / 2);
    const bool busy = !isEnabled();
    m_loadingView->setVisible(busy);
    // A hidden cover keeps no timer running.
    if (busy) {
        // Raised so the cover lies above the tab's other children.
        m_loadingView->raise();
        m_activity->startAnimating();
    } else {
        m_activity->stopAnimating();
    }
}

void QXPostTab::relayoutBar()
{
    // The bar may be gone before its tabs; then nothing is laid out.
    if (m_tabBar)
        m_tabBar->layoutTabs();
}
