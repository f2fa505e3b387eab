#pragma once

#include "core/location/QXLocateView.h"
#include "shell/base/QXViewController.h"

#include <QPointer>

class QXAuthentFinishViewController;
class QXRectedTextField;

// Picks the member's home city with the manual city picker, which comes up as soon as
// the screen is shown (a tap on the field brings it back). Only a city confirmed with
// "确定" is handed to the real-information screen; saving without one changes nothing.
class QXHomeAddressViewController final : public QXViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("居住地");
    static inline const QString kPickerTitle = QStringLiteral("选择城市");

    explicit QXHomeAddressViewController(
        QXAuthentFinishViewController* delegate = nullptr, QWidget* parent = nullptr);
    ~QXHomeAddressViewController() override;

    /// The real-information screen; the field shows its home city.
    void setDelegate(QXAuthentFinishViewController* delegate);

    [[nodiscard]] QXRectedTextField* addressField() const { return m_addressField; }
    [[nodiscard]] QXLocateView* locateView() const { return m_locateView; }
    /// The city last confirmed in the picker; empty before one.
    [[nodiscard]] const QString& confirmedCity() const { return m_confirmedCity; }

    /// Brings the city picker up (again).
    void showLocateView();
    void saveChanges();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void locateViewDidAnswer(int buttonIndex);

    QPointer<QXAuthentFinishViewController> m_delegate;
    QXRectedTextField* m_addressField = nullptr;
    QPointer<QXLocateView> m_locateView;
    QString m_confirmedCity;
    bool m_shownOnce = false;
};
