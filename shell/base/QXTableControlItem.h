#pragma once

#include "platform/framework/table/TableControlItem.h"

// A control row that can drop the grouped cell background (`background` NO), for a
// control that draws its own.
class QXTableControlItem : public TableControlItem
{
public:
    static constexpr const char* kBackgroundKey = "background";

    QXTableControlItem();
    ~QXTableControlItem() override;

    /// With the background.
    [[nodiscard]] static std::shared_ptr<QXTableControlItem> itemWithCaption(
        const QString& caption, QWidget* control);
    [[nodiscard]] static std::shared_ptr<QXTableControlItem> itemWithCaption(
        const QString& caption, QWidget* control, bool showBackground);

    [[nodiscard]] bool background() const { return m_background; }
    void setBackground(bool background) { m_background = background; }

    /// Writes "background" (as a number) only when it is set.
    void encode(QVariantMap& coder) const override;
    void decode(const QVariantMap& coder) override;

private:
    bool m_background = false;
};
