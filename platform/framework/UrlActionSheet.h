#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class ActionSheet;
class QWidget;

// An action sheet whose buttons carry pseudo-URLs ("qx://fromAlbum", "qx://delete",
// "qx://cancel"): the answer is the tapped button's URL, which the asker dispatches on
// and never opens. The handler runs only while `owner` lives.
//
//   UrlActionSheet::show(this, "修改头像",
//       { { "从相册选择照片", "qx://fromAlbum" }, { "删除头像", "qx://delete", Role::Destructive },
//         { "取消", "qx://cancel", Role::Cancel } },
//       [this](const QString& url) { ... });
namespace UrlActionSheet {

enum class Role { Normal, Destructive, Cancel };

struct Button
{
    QString title;
    QString url;
    Role role = Role::Normal;
};

using Handler = std::function<void(const QString& url)>;

/// Slides the sheet up over the window of `view` (default: the key window) and returns it
/// (owned by that window); null when there is no window.
ActionSheet* show(QObject* owner, const QString& title, const QList<Button>& buttons,
    Handler handler, QWidget* view = nullptr);

} // namespace UrlActionSheet
