#pragma once

#include "platform/framework/table/TableItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// A row of a caption and a control (a switch, a text field, a button). The item owns the
// control: a cell showing the row only borrows it and gives it back when it shows another
// row or dies, so the control and what was typed into it outlive cell reuse.
class TableControlItem : public TableItem
{
public:
    TableControlItem();
    ~TableControlItem() override;

    [[nodiscard]] static std::shared_ptr<TableControlItem> itemWithCaption(
        const QString& caption, QWidget* control);

    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    [[nodiscard]] QWidget* control() const { return m_control; }
    /// Takes ownership of `control`; the previous one is deleted.
    void setControl(QWidget* control);

private:
    QString m_caption;
    QPointer<QWidget> m_control;
};
