#pragma once

#include "platform/framework/table/TableScreen.h"

// The whole text of a message too long for its chat row, to be read by scrolling.
//
// The text is laid out once, when the screen is made, and shown as runs of lines, so
// the table draws only the runs on screen however long the text is.
class MessageTextScreen final : public TableScreen
{
    Q_OBJECT

public:
    static constexpr int kLinesPerRow = 40;
    static constexpr qreal kTextWidth = 300;

    explicit MessageTextScreen(const QString& text, QWidget* parent = nullptr);
    ~MessageTextScreen() override;

    /// Pushes the whole text of the message row `object` over `from` when its row
    /// shows only a part of it; false for any other row.
    static bool openFrom(Screen* from, const TableItemPtr& object);

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    QString m_text;
};
