#pragma once

#include "people/shake/ShareCardViewController.h"

// The share card opened by the route "qx://main/shareCard": with "取消", and when it
// is done (cancelled or shared) the app goes back to the main screen alone while
// the card flies out.
class MenuShareController final : public ShareCardViewController
{
    Q_OBJECT

public:
    explicit MenuShareController(QWidget* parent = nullptr);
    ~MenuShareController() override;

    /// Closes every screen, opens the main screen and lets this one fly out.
    void cancel();

protected:
    void viewDidLoad() override;
    void didShare() override;
};
