#pragma once

#include "shell/base/QXViewController.h"

#include <QPointer>

class QXAuthentFinishViewController;
class QXRectedTextField;

// Edits the member's real name: ideographs, or Latin letters, digits, ideographs and
// blanks, at most 20 characters and not only blanks.
class QXTrueNameViewController final : public QXViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("真实姓名");
    static inline const QString kInvalidMessage = QStringLiteral("请输入真实姓名");

    explicit QXTrueNameViewController(
        QXAuthentFinishViewController* delegate = nullptr, QWidget* parent = nullptr);
    ~QXTrueNameViewController() override;

    void setDelegate(QXAuthentFinishViewController* delegate);

    /// Null when `text` is a valid real name, else the message to show.
    [[nodiscard]] static QString messageForRealNameValidWithString(const QString& text);

    [[nodiscard]] QXRectedTextField* nameField() const { return m_nameField; }
    /// Checks the name and hands it over (also the return key).
    void saveChanges();

protected:
    void viewDidLoad() override;

private:
    QPointer<QXAuthentFinishViewController> m_delegate;
    QXRectedTextField* m_nameField = nullptr;
    QString m_initialName;
};
