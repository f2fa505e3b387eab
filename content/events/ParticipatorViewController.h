#pragma once

#include "platform/framework/table/TableScreen.h"

#include <memory>

// "报名者": everyone who signed up for one event, 25 at a time; a tap on a person opens
// the profile.
class ParticipatorViewController final : public TableScreen
{
    Q_OBJECT

public:
    explicit ParticipatorViewController(qint64 activityId, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<ParticipatorViewController> initWithActivityId(
        qint64 activityId);
    ~ParticipatorViewController() override;

    [[nodiscard]] qint64 activityId() const { return m_activityId; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    qint64 m_activityId;
};
