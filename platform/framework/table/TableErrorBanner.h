#pragma once

#include <QWidget>
#include <functional>

class Label;

// A strip over the top of a list whose refresh failed while it still shows rows: the
// rows stay, the strip says so, and a touch on it tries again.
class TableErrorBanner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    TableErrorBanner(const QString& text, std::function<void()> retry, QWidget* parent = nullptr);
    ~TableErrorBanner() override;

    [[nodiscard]] QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Label* m_label;
    std::function<void()> m_retry;
};
