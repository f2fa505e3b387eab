#pragma once

#include <QWidget>

class ActivityIndicator;

// The wall's table footer: a white turning indicator, shown while the next page loads.
// It draws nothing else, so the wall's background shows through. The hot photo grid
// uses it too.
class WelcomeFooterView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    explicit WelcomeFooterView(QWidget* parent = nullptr);
    ~WelcomeFooterView() override;

    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ActivityIndicator* m_indicator = nullptr;
};
