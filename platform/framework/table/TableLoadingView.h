#pragma once

#include <QWidget>

class ActivityIndicator;
class Label;

// Covers a list while its first page loads: a turning indicator beside a text, centred.
class TableLoadingView final : public QWidget
{
    Q_OBJECT

public:
    explicit TableLoadingView(const QString& text, QWidget* parent = nullptr);
    ~TableLoadingView() override;

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    void setBackgroundColor(const QColor& color);
    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ActivityIndicator* m_indicator;
    Label* m_label;
    QColor m_backgroundColor;
};
