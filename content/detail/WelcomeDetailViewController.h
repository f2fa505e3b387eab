#pragma once

#include "content/detail/MediaDetailViewController.h"

#include <memory>

// A photo of the guest's welcome wall: the detail without the member's actions. Sharing,
// commenting and reporting ask the guest to sign in first; the creator's profile stays
// closed.
class WelcomeDetailViewController final : public MediaDetailViewController
{
    Q_OBJECT

public:
    explicit WelcomeDetailViewController(qint64 mediaId, QWidget* parent = nullptr);
    ~WelcomeDetailViewController() override;

    [[nodiscard]] static std::unique_ptr<WelcomeDetailViewController> initWithMediaId(
        qint64 mediaId);

    void shareMedia() override;
    void commentMedia() override;
    void reportMedia() override;
    void showSignInAlert();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void viewWillAppear(bool animated) override;
};
