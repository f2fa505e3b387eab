#pragma once

#include "platform/framework/StyledButton.h"

// One tab of a TabBar: a styled button (its style chosen by the bar) with a badge in
// its top right corner while the badge number is above 0.
class TabView final : public StyledButton
{
    Q_OBJECT

public:
    static constexpr int kBadgeHeight = 18;
    /// Larger numbers show as "99+".
    static constexpr int kBadgeMaximum = 99;

    explicit TabView(const QString& title = {}, QWidget* parent = nullptr);
    ~TabView() override;

    [[nodiscard]] int badgeNumber() const { return m_badgeNumber; }
    /// Negative numbers count as 0.
    void setBadgeNumber(int number);
    /// The text the badge shows; empty without a badge.
    [[nodiscard]] QString badgeText() const;
    /// Where the badge is drawn, in the tab's coordinates; empty without a badge.
    [[nodiscard]] QRect badgeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_badgeNumber = 0;
};
