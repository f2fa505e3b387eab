#pragma once

#include "core/binding/QXThirdpartBindDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class QXThirdpartManager;

// A detail screen's share to a micro-blog: at once where the member has bound that
// micro-blog, else after binding it first. The screen says how its item is shared
// (`share`, which also puts up its loading indicator); a binding that fails is said
// with the screen's message, and so is a left authorization unless the screen keeps
// quiet about it. A child of its screen; the manager it binds with is its own.
class MicroBlogShareFlow final : public QObject, public QXThirdpartBindDelegate
{
    Q_OBJECT

public:
    using Share = std::function<void(QXThirdPartType type)>;

    struct Options
    {
        QString bindFailedMessage;
        /// A member who leaves the authorization hears nothing.
        bool quietWhenLeft = false;
    };

    MicroBlogShareFlow(QWidget* screen, Share share, Options options);
    ~MicroBlogShareFlow() override;

    /// Shares to Sina or Tencent, binding that micro-blog first where needed.
    void shareTo(QXThirdPartType type);
    [[nodiscard]] QXThirdpartManager* manager() const { return m_manager; }

    // QXThirdpartBindDelegate: a binding just made shares to it.
    void bindDidFinish(const QXThirdPartPtr& thirdpart) override;
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;

private:
    QPointer<QWidget> m_screen;
    Share m_share;
    Options m_options;
    QXThirdpartManager* m_manager = nullptr;
};
