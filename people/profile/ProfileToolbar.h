#pragma once

#include "core/model/QXUserRelation.h"
#include "platform/framework/StyledView.h"

#include <QPointer>

class ProfileActions;
class StyledButton;

// An action bar for a profile (wall post, block/report, chat, add, remove, edit) laid
// out for the member's relation to the user. Nothing shows it today; the profile keeps
// a place for it. Each button asks the delegate (not owned, never called once gone).
class ProfileToolbar final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static constexpr int kButtonWidth = 70;
    static constexpr int kButtonHeight = 30;
    static constexpr int kButtonTop = 7;

    /// `delegate` is a QObject that implements ProfileActions, or null.
    explicit ProfileToolbar(QObject* delegate, QWidget* parent = nullptr);
    ~ProfileToolbar() override;

    /// Every button hidden, the add button enabled and green again.
    void resetAllButton();
    void layoutWithUserRelation(QXUserRelation relation);

    [[nodiscard]] StyledButton* postButton() const { return m_postButton; }
    [[nodiscard]] StyledButton* reportButton() const { return m_reportButton; }
    [[nodiscard]] StyledButton* chatButton() const { return m_chatButton; }
    [[nodiscard]] StyledButton* addButton() const { return m_addButton; }
    [[nodiscard]] StyledButton* removeButton() const { return m_removeButton; }
    [[nodiscard]] StyledButton* updateButton() const { return m_updateButton; }

private:
    StyledButton* makeButton(
        const QString& title, const QString& selector, void (ProfileActions::*action)());
    [[nodiscard]] ProfileActions* actions() const;

    QPointer<QObject> m_delegate;
    StyledButton* m_postButton = nullptr;
    StyledButton* m_reportButton = nullptr;
    StyledButton* m_chatButton = nullptr;
    StyledButton* m_addButton = nullptr;
    StyledButton* m_removeButton = nullptr;
    StyledButton* m_updateButton = nullptr;
};
