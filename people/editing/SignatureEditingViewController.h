#pragma once

#include "publishing/compose/QXPostController.h"

#include <QPointer>

class ProfileUpdateViewController;

// "修改签名": a plain compose screen (emoji and voice, a 140-character counter) holding
// the form's signature. "确认" takes the text without blanks and line ends at either end;
// it must be 1 to 140 units long ("请输入1~140个字符间长度的签名!"), so blanks alone are
// no signature and trailing blanks do not count against the limit. Back leaves
// without storing.
class SignatureEditingViewController final : public QXPostController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("修改签名");
    static inline const QString kLengthMessage = QStringLiteral("请输入1~140个字符间长度的签名!");

    explicit SignatureEditingViewController(
        ProfileUpdateViewController* form, QWidget* parent = nullptr);
    ~SignatureEditingViewController() override;

    /// Null when the text as typed may be the signature, else why not.
    [[nodiscard]] static QString messageForSignature(const QString& typed, int maxCharacters);
    void onDoneTapped();

    // Back (the stack's own back button) leaves without storing.
    [[nodiscard]] bool wantsBackItem() const override { return true; }

protected:
    void viewDidLoad() override;

private:
    QPointer<ProfileUpdateViewController> m_form;
};
