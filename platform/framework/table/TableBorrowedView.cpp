/*
 * borrow() moves a view into a host and shows it; giveBack() hides it and removes its parent.
 */
#include "platform/framework/table/TableBorrowedView.h"

void TableBorrowedView::borrow(QWidget* view, QWidget* host)
{
    if (view != m_view)
        giveBack();
    m_view = view;
    m_host = host;
    if (view && host) {
        if (view->parentWidget() != host)
            view->setParent(host);
        view->show();
    }
}

void TableBorrowedView::giveBack()
{
    // The view is left alone if something other than the host now holds it.
    if (m_view && m_host && m_view->parentWidget() == m_host) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
    m_view = nullptr;
    m_host = nullptr;
}
