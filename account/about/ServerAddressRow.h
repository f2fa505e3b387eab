#pragma once

#include <QWidget>
#include <functional>

class Label;

// One row of the server table: a caption row (25 points, light gray, bold) or an address
// row (44 points) that a tap chooses and that carries the check mark when chosen.
//
//   | 10 |http://127.0.0.1:8080/api/ ........ | ✓ |
class ServerAddressRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 25;
    static constexpr int kAddressHeight = 44;

    enum class Kind { Caption, Address };

    ServerAddressRow(Kind kind, const QString& text, QWidget* parent = nullptr);
    ~ServerAddressRow() override;

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    /// Runs on a tap of an address row.
    void setTapHandler(std::function<void()> handler) { m_tapped = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
    bool m_checked = false;
    Label* m_label = nullptr;
    Label* m_check = nullptr;
    std::function<void()> m_tapped;
};
