#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

class QXThirdPartyUser;
using QXThirdPartyUserPtr = std::shared_ptr<QXThirdPartyUser>;

// Someone who is not (yet) a user of the service: a person of the address book or of
// an MSN contact list, known by name and by the addresses an invitation can go to.
class QXThirdPartyUser
{
public:
    QXThirdPartyUser();
    explicit QXThirdPartyUser(QString name);
    ~QXThirdPartyUser();

    [[nodiscard]] static QXThirdPartyUserPtr fromJson(const QJsonObject& json);

    /// Reads a contact of a reply: the name from "nickname", overridden by "name" (with
    /// neither the name stays); the addresses from "email", "emails" and "phones" (each
    /// an array or a single value, numbers read as their decimal text), in that order.
    /// The lists are emptied first.
    void updateWithDictionary(const QJsonObject& json);

    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] const QStringList& emails() const { return m_emails; }
    [[nodiscard]] QStringList& emails() { return m_emails; }
    [[nodiscard]] const QStringList& phones() const { return m_phones; }
    [[nodiscard]] QStringList& phones() { return m_phones; }
    /// Every address an invitation can go to: the e-mail addresses, then the numbers.
    [[nodiscard]] QStringList addresses() const { return m_emails + m_phones; }

    /// Already invited from this screen.
    [[nodiscard]] bool isUsed() const { return m_isUsed; }
    void setUsed(bool used) { m_isUsed = used; }

    /// Orders by name.
    [[nodiscard]] int compare(const QXThirdPartyUser& other) const;
    /// The same person: the same name and the same addresses.
    [[nodiscard]] bool isSamePerson(const QXThirdPartyUser& other) const;

private:
    QString m_name;
    QStringList m_emails;
    QStringList m_phones;
    bool m_isUsed = false;
};
