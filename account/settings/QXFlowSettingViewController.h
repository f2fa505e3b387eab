#pragma once

#include "core/model/QXTrafficControlLevel.h"
#include "shell/base/QXTableViewController.h"

#include <QLatin1String>
#include <memory>

class TableCell;
class TableSubtitleItem;

// "省流量模式": the image traffic level, one row per level with a check mark on the
// chosen one (automatic, super high, high, normal, no images; rows 0 to 4). A tap moves
// the mark; "确认" always saves the level (into the context for this run and under
// "trafficControlLevel" for the next) and goes back. Back leaves without saving.
class QXFlowSettingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "QXFlowSettingViewController" };

    explicit QXFlowSettingViewController(QWidget* parent = nullptr);
    ~QXFlowSettingViewController() override;

    /// The level chosen on this screen so far.
    [[nodiscard]] QXTrafficControlLevel trafficControlLevel() const
    {
        return m_trafficControlLevel;
    }
    void saveChanges();

    [[nodiscard]] static int rowForLevel(QXTrafficControlLevel level);
    [[nodiscard]] static QXTrafficControlLevel levelForRow(int row);

    /// A row's cell is about to show: it carries the mark when it is the chosen level's.
    void willDisplayCell(TableCell* cell, const IndexPath& indexPath);
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    QXTrafficControlLevel m_trafficControlLevel;
};
