#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

class QXSquare;
using QXSquarePtr = std::shared_ptr<QXSquare>;

// One tile of the square: a picture on the media server and what a tap on it opens
// (a qx:// route or a web address; empty: nothing).
class QXSquare final
{
public:
    QXSquare(QString iconUrl, QString link);
    ~QXSquare();

    /// A tile from a reply's entry ("url", "iPhoneDirectTo").
    [[nodiscard]] static QXSquarePtr fromEntry(const QJsonObject& entry);

    [[nodiscard]] const QString& iconUrl() const { return m_iconUrl; }
    [[nodiscard]] const QString& link() const { return m_link; }

private:
    QString m_iconUrl;
    QString m_link;
};
