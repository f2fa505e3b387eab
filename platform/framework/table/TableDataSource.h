#pragma once

#include "platform/framework/table/IndexPath.h"
#include "platform/framework/table/ModelError.h"
#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableItem.h"

#include <QObject>
#include <QPointer>

class TableCell;
class TableView;

// Turns a model's objects into rows and gives each row its cell class. The data source
// owns its model (when none is set, a model that loads nothing at once). The table
// screen rebuilds the rows through tableViewDidLoadModel() after every finished load.
class TableDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TableDataSource(QObject* parent = nullptr);
    ~TableDataSource() override;

    /// The model the rows come from; made on first use when none was set.
    [[nodiscard]] RequestModel* model();
    /// The model set, as a `Model`, without making one: null when none is set or it is
    /// of another class. What a subclass's const members read their own model with.
    template <class Model> [[nodiscard]] Model* modelAs() const
    {
        return qobject_cast<Model*>(m_model.data());
    }
    /// Takes ownership of `model`; the previous one is deleted once control returns to the
    /// event loop (it may be reporting right now).
    void setModel(RequestModel* model);

    [[nodiscard]] virtual int numberOfSections() const = 0;
    [[nodiscard]] virtual int numberOfRowsInSection(int section) const = 0;
    /// The row's item; null outside the rows.
    [[nodiscard]] virtual TableItemPtr objectForRowAtIndexPath(
        const IndexPath& indexPath) const = 0;
    /// Where `object` is; invalid when it is not a row.
    [[nodiscard]] virtual IndexPath indexPathForObject(const TableItemPtr& object) const = 0;
    /// The section's title; empty: none.
    [[nodiscard]] virtual QString titleForHeaderInSection(int section) const { return {}; }
    /// No rows at all.
    [[nodiscard]] virtual bool isEmpty() const;

    /// The cell class for `object`: the framework's cell of each framework item, else
    /// the plain cell. Subclasses test their own item classes first and end with this.
    [[nodiscard]] virtual TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const;
    /// A cell showing the row: one the table can reuse, else a new one.
    [[nodiscard]] virtual TableCell* cellForRowAtIndexPath(
        TableView* tableView, const IndexPath& indexPath);
    /// Called for each cell about to show; nothing by default.
    virtual void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath)
    { }

    /// The model finished a load: rebuild the rows from it. Nothing by default.
    virtual void tableViewDidLoadModel(TableView* tableView) { }

    /// What the table screen shows for an empty list (bundle image name, texts); all
    /// empty by default, which shows no empty view.
    [[nodiscard]] virtual QString imageForEmpty() const { return {}; }
    [[nodiscard]] virtual QString titleForEmpty() const { return {}; }
    [[nodiscard]] virtual QString subtitleForEmpty() const { return {}; }
    /// What it shows for a failed load.
    [[nodiscard]] virtual QString imageForError(const ModelError& error) const { return {}; }
    [[nodiscard]] virtual QString titleForError(const ModelError& error) const;
    [[nodiscard]] virtual QString subtitleForError(const ModelError& error) const;
    /// The text beside the turning indicator while the first page loads.
    [[nodiscard]] virtual QString titleForLoading(bool reloading) const;

private:
    QPointer<RequestModel> m_model;
};
