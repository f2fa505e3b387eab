#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>
#include <functional>
#include <memory>

// A row of a settings list: a caption on the left, the current value on the right, and
// what a tap on the row does. The action belongs to the screen that lists the row (it
// owns the data source and so the item).
class TableSettingsItem : public TableItem
{
public:
    using Action = std::function<void()>;

    TableSettingsItem();
    ~TableSettingsItem() override;

    [[nodiscard]] static std::shared_ptr<TableSettingsItem> itemWithCaption(
        const QString& caption, const QString& text, Action action = {});

    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    [[nodiscard]] bool hasAction() const { return bool(m_action); }
    void setAction(Action action) { m_action = std::move(action); }
    /// What a tap does; nothing without an action.
    void trigger() const;

private:
    QString m_caption;
    QString m_text;
    Action m_action;
};
