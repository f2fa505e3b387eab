/*
 * Keeps one process-wide list of item-test and cell-class rules that every QXPostDataSource
 * consults in registration order before falling back to the base's cell choice.
 */
#include "publishing/compose/QXPostDataSource.h"

#include <QList>

namespace {

struct CellRule
{
    QXPostDataSource::ItemTest test;
    TableCellClass cellClass;
};

QList<CellRule>& rules()
{
    // A function-local static exists before the first install function registers, whatever order
    // static initialisation takes.
    static QList<CellRule> list;
    return list;
}

} // namespace

QXPostDataSource::QXPostDataSource(QObject* parent)
    : QXSectionDataSource(parent)
{ }

QXPostDataSource::QXPostDataSource(const QList<TableSection>& sections, QObject* parent)
    : QXSectionDataSource(sections, parent)
{ }

QXPostDataSource::~QXPostDataSource() = default;

void QXPostDataSource::registerCell(ItemTest test, TableCellClass cellClass)
{
    // A rule without a test or with an invalid cell class is dropped silently.
    if (!test || !cellClass.isValid())
        return;
    // Registering a cell class again replaces its rule (install functions may run twice).
    for (CellRule& rule : rules()) {
        if (rule.cellClass == cellClass) {
            rule.test = std::move(test);
            return;
        }
    }
    rules().append({ std::move(test), std::move(cellClass) });
}

TableCellClass QXPostDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // The first rule whose test accepts the item wins; a null item matches no rule and goes to the
    // base.
    for (const CellRule& rule : std::as_const(rules())) {
        if (object && rule.test(object.get()))
            return rule.cellClass;
    }
    return QXSectionDataSource::cellClassForObject(tableView, object);
}
