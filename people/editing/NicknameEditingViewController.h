#pragma once

#include "shell/base/QXTableViewController.h"

#include <QPointer>

class ProfileUpdateViewController;
class QLineEdit;

// "修改昵称": one field holding the form's nickname, focused at once. The return key or
// "确认" checks it: 1 to 10 UTF-16 units ("请输入1~10个字符间长度的昵称!"), only letters,
// digits and ideographs with underscores or with dots but not both ("昵称不能包含非法字符").
// A refused nickname stays in the field; an accepted one goes to the form, trimmed,
// and the editor closes.
class NicknameEditingViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("修改昵称");
    static inline const QString kLengthMessage = QStringLiteral("请输入1~10个字符间长度的昵称!");
    static inline const QString kCharactersMessage = QStringLiteral("昵称不能包含非法字符");
    static constexpr int kMaxLength = 10;

    explicit NicknameEditingViewController(
        ProfileUpdateViewController* form, QWidget* parent = nullptr);
    ~NicknameEditingViewController() override;

    [[nodiscard]] QLineEdit* textField() const { return m_textField; }

    /// Null when `text` may be the nickname, else why not.
    [[nodiscard]] static QString messageForNickname(const QString& text);
    void onDoneTapped();

protected:
    void createModel() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<ProfileUpdateViewController> m_form;
    QLineEdit* m_textField = nullptr;
};
