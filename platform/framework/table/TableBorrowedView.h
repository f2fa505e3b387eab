#pragma once

#include <QPointer>
#include <QWidget>

// A view a cell shows but does not own (a row's control, owned by its item). The cell
// puts it into its content view and gives it back, hidden and without a parent, when it
// shows something else or dies, so the view outlives the cell's reuse.
class TableBorrowedView final
{
public:
    TableBorrowedView() = default;
    TableBorrowedView(const TableBorrowedView&) = delete;
    TableBorrowedView& operator=(const TableBorrowedView&) = delete;
    ~TableBorrowedView() { giveBack(); }

    [[nodiscard]] QWidget* view() const { return m_view; }

    /// Shows `view` in `host` (null: nothing), giving back the one shown before.
    void borrow(QWidget* view, QWidget* host);
    /// Gives the view back, if the host still holds it.
    void giveBack();

private:
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_host;
};
