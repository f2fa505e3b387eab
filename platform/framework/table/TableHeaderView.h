#pragma once

#include <QWidget>

class Label;

// The header a table draws for a titled section when its delegate gives no view of its
// own: a grey bar with the title in a plain table, the title above the group in a
// grouped one.
class TableHeaderView final : public QWidget
{
    Q_OBJECT

public:
    explicit TableHeaderView(bool grouped, QWidget* parent = nullptr);
    ~TableHeaderView() override;

    [[nodiscard]] QString title() const;
    void setTitle(const QString& title);
    [[nodiscard]] bool isGrouped() const { return m_grouped; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Label* m_label;
    bool m_grouped;
};
