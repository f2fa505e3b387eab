#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class Keyboard;
class TableView;

// Keeps a table's end above the window's keyboard, as a search's results do: while the
// keyboard covers the bottom of the table, the table's bottom content inset grows by
// the covered height, so its last rows scroll up into view above the keys; when the
// keyboard goes (or the table is hidden) that height is given back and whatever inset
// others set stays. With OnDrag::DismissKeyboard a finger that starts to drag the table
// puts the keyboard down: the field typed into gives up the focus.
//
// The table owns it (TableView::followKeyboard()) and ends it before its own children go;
// it finds the window's keyboard once the table is shown.
class TableKeyboardInset final : public QObject
{
    Q_OBJECT

public:
    enum class OnDrag { KeepKeyboard, DismissKeyboard };

    explicit TableKeyboardInset(TableView* table, OnDrag onDrag = OnDrag::KeepKeyboard);
    ~TableKeyboardInset() override;

    /// The part of the table's height the keyboard covers, now in its bottom inset.
    [[nodiscard]] qreal coveredHeight() const { return m_covered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchKeyboard();
    void update(bool animated);
    void tableWillBeDragged();

    QPointer<TableView> m_table;
    QPointer<Keyboard> m_keyboard;
    QMetaObject::Connection m_willShow;
    QMetaObject::Connection m_willHide;
    OnDrag m_onDrag;
    qreal m_covered = 0;
};
