#pragma once

#include <QJsonValue>
#include <QString>
#include <memory>

class QXLocation;
using QXLocationPtr = std::shared_ptr<QXLocation>;

// A place: of a user, of content, of an event or of the device. 0,0 means "no position".
class QXLocation final
{
public:
    QXLocation() = default;

    // Never null: anything but an object gives an empty location at 0,0.
    [[nodiscard]] static QXLocationPtr objectWithDictionary(const QJsonValue& json);
    // Reads an object in place (fields the object lacks keep their value).
    void readFromJson(const QJsonValue& json);

    // Both coordinates non-zero.
    [[nodiscard]] bool isAvailable() const { return m_latitude != 0.0 && m_longitude != 0.0; }
    // An independent copy with every field, remark included.
    [[nodiscard]] QXLocationPtr copy() const;
    // Great-circle distance in metres to another position.
    [[nodiscard]] double distanceFromLocation(const QXLocation& other) const;
    [[nodiscard]] static double distanceMeters(double lat1, double lon1, double lat2, double lon2);

    [[nodiscard]] const QString& country() const { return m_country; }
    void setCountry(const QString& value) { m_country = value; }
    [[nodiscard]] const QString& state() const { return m_state; }
    void setState(const QString& value) { m_state = value; }
    [[nodiscard]] const QString& city() const { return m_city; }
    void setCity(const QString& value) { m_city = value; }
    [[nodiscard]] const QString& district() const { return m_district; }
    void setDistrict(const QString& value) { m_district = value; }
    [[nodiscard]] const QString& street() const { return m_street; }
    void setStreet(const QString& value) { m_street = value; }
    // The place's own name (a venue, or a mark the user typed); key "mark".
    [[nodiscard]] const QString& remark() const { return m_remark; }
    void setRemark(const QString& value) { m_remark = value; }
    [[nodiscard]] double latitude() const { return m_latitude; }
    void setLatitude(double value) { m_latitude = value; }
    [[nodiscard]] double longitude() const { return m_longitude; }
    void setLongitude(double value) { m_longitude = value; }
    // Filled only by reverse geocoding of the device position.
    [[nodiscard]] const QString& detailAddress() const { return m_detailAddress; }
    void setDetailAddress(const QString& value) { m_detailAddress = value; }

private:
    QString m_country;
    QString m_state;
    QString m_city;
    QString m_district;
    QString m_street;
    QString m_remark;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    QString m_detailAddress;
};
