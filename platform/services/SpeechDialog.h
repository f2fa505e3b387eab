#pragma once

#include <QWidget>

class ActivityIndicator;
class QLabel;
class QPushButton;

// The speech input's dialog, 280 x 180, shown over the window while the
// recogniser runs: "请说话" with a level bar and "说完了" / "取消" while listening,
// a spinner while the service works, or the reason it failed with "关闭".
class SpeechDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize { 280, 180 };
    enum class Mode { Listening, Recognising, Error };

    explicit SpeechDialog(QWidget* parent = nullptr);

    void showListening();
    void showRecognising();
    void showError(const QString& message);
    [[nodiscard]] Mode mode() const { return m_mode; }
    /// The loudness of the last sound, 0..1.
    void setLevel(double level);
    [[nodiscard]] double level() const { return m_level; }
    [[nodiscard]] QString message() const;

signals:
    void doneTapped();
    void cancelTapped();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutButtons();

    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
    Mode m_mode = Mode::Listening;
    double m_level = 0;
};
