#pragma once

#include "platform/framework/StyledButton.h"
#include "platform/framework/tabs/TabItem.h"

#include <QPointer>

class ActivityIndicator;
class QXPostBar;
class StyledView;

// One icon tab of the post bar, drawn by the style its item's title names. Marking a
// tab (the selected control state) shows its pressed icon; which tab is chosen is the
// bar's business (the arrow), not the tab's. While disabled a busy cover, drawn like the
// bar, lies over it. Hiding, showing, enabling or disabling it lays the bar out again,
// so hidden tabs close ranks.
class QXPostTab final : public StyledButton
{
    Q_OBJECT

public:
    QXPostTab(const TabItem& item, QXPostBar* tabBar);
    ~QXPostTab() override;

    [[nodiscard]] TabItem item() const { return m_item; }
    [[nodiscard]] QXPostBar* tabBar() const { return m_tabBar; }
    /// The busy cover; visible exactly while the tab is disabled.
    [[nodiscard]] StyledView* loadingView() const { return m_loadingView; }

    void setVisible(bool visible) override;

protected:
    void stateDidChange() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateLoadingView();
    void relayoutBar();

    TabItem m_item;
    QPointer<QXPostBar> m_tabBar;
    StyledView* m_loadingView = nullptr;
    ActivityIndicator* m_activity = nullptr;
};
