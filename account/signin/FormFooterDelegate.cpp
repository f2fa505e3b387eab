/*
 * Serves one footer view for section 0 of an account form, made on the first request and kept
 * under its key in headers(). When another section follows, it is shown as section 1's header;
 * otherwise attachToTableView() sets it as the table's footer view.
 */
#include "account/signin/FormFooterDelegate.h"

#include "platform/framework/table/TableView.h"

FormFooterDelegate::FormFooterDelegate(TableScreen* controller, Footer footer)
    : TableViewDelegate(controller)
    , m_footer(std::move(footer))
{ }

FormFooterDelegate::~FormFooterDelegate() = default;

QWidget* FormFooterDelegate::viewForFooterInSection(TableView* tableView, int section)
{
    if (section != 0)
        return nullptr;
    // The reference points into the headers() map, so assigning to it stores the new view there; a
    // destroyed view nulls the QPointer and a new one is made.
    QPointer<QWidget>& view = headers()[m_footer.key];
    if (!view)
        view = createFooterView(tableView);
    return view;
}

qreal FormFooterDelegate::heightForFooterInSection(int section) const
{
    return section == 0 ? m_footer.height : 0;
}

QWidget* FormFooterDelegate::viewForHeaderInSection(TableView* tableView, int section)
{
    // The footer takes the place of section 1's header, with its height, so it sits between the
    // two sections.
    if (section == 1 && m_footer.sectionFollows)
        return viewForFooterInSection(tableView, 0);
    return TableViewDelegate::viewForHeaderInSection(tableView, section);
}

qreal FormFooterDelegate::heightForHeaderInSection(TableView* tableView, int section)
{
    if (section == 1 && m_footer.sectionFollows)
        return heightForFooterInSection(0);
    return TableViewDelegate::heightForHeaderInSection(tableView, section);
}

void FormFooterDelegate::attachToTableView(TableView* tableView)
{
    // In that case the view already appears as a section header, and setting it as the table
    // footer as well would show it twice.
    if (m_footer.sectionFollows)
        return;
    if (QWidget* view = viewForFooterInSection(tableView, 0)) {
        // A height of 200 gives a 200-pixel view as wide as the table; a fractional height is cut
        // down to a whole number.
        view->resize(tableView->width(), int(m_footer.height));
        tableView->setTableFooterView(view);
    }
}
