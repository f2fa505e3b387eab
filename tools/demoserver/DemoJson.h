#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Typed readers of a JSON entity that fail with 400 on a wrong type.
namespace DemoJson {
// A whole decimal number, blanks around it allowed.
std::optional<qint64> parseInteger(const QString& text);
QString text(const QJsonObject& object, QStringView key, bool required = false);
std::optional<qint64> integer(const QJsonObject& object, QStringView key);
std::optional<double> number(const QJsonObject& object, QStringView key);
QJsonObject object(const QJsonObject& object, QStringView key);
}
