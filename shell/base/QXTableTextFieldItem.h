#pragma once

#include "platform/framework/table/TableItem.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

// A row of a caption and a text field. The item owns the field; a cell showing the row
// borrows it (the text typed survives the cell's reuse).
class QXTableTextFieldItem : public TableItem
{
public:
    QXTableTextFieldItem();
    ~QXTableTextFieldItem() override;

    [[nodiscard]] static std::shared_ptr<QXTableTextFieldItem> itemWithCaption(
        const QString& caption, QLineEdit* control);

    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    [[nodiscard]] QLineEdit* control() const { return m_control; }
    /// Takes ownership; the previous field is deleted.
    void setControl(QLineEdit* control);

private:
    QString m_caption;
    QPointer<QLineEdit> m_control;
};
