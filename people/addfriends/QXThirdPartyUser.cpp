/*
 * Builds third-party contacts from reply objects and compares them. fromJson makes an empty
 * contact and fills it through updateWithDictionary, which feeds every address field through
 * appendValues, so a single value and an array are read the same way. compare and isSamePerson
 * look only at the name and address fields, never at the used flag.
 */
#include "people/addfriends/QXThirdPartyUser.h"

#include "core/model/QXJson.h"

#include <QJsonArray>

namespace {

void appendValues(QStringList& list, const QJsonValue& value)
{
    // A non-array value is wrapped as a one-item array, so "email": "a@b" and "email": ["a@b"]
    // each add one address.
    const QJsonArray items = value.isArray() ? value.toArray() : QJsonArray { value };
    for (const QJsonValue& item : items) {
        const QString text = QXJson::string(item);
        // Items that read as empty text are dropped, so the lists never hold a blank address.
        if (!text.isEmpty())
            list.append(text);
    }
}

} // namespace

QXThirdPartyUser::QXThirdPartyUser() = default;

QXThirdPartyUser::QXThirdPartyUser(QString name)
    : m_name(std::move(name))
{ }

QXThirdPartyUser::~QXThirdPartyUser() = default;

QXThirdPartyUserPtr QXThirdPartyUser::fromJson(const QJsonObject& json)
{
    auto user = std::make_shared<QXThirdPartyUser>();
    user->updateWithDictionary(json);
    return user;
}

void QXThirdPartyUser::updateWithDictionary(const QJsonObject& json)
{
    // An empty object leaves the contact as it was, lists included; any other object clears both
    // lists, even one without address keys.
    if (json.isEmpty())
        return;
    m_emails.clear();
    m_phones.clear();
    if (json.contains(u"nickname"))
        m_name = QXJson::string(json.value(u"nickname"));
    // Read after "nickname", so when both keys are present "name" is the one kept.
    if (json.contains(u"name"))
        m_name = QXJson::string(json.value(u"name"));
    if (json.contains(u"email"))
        appendValues(m_emails, json.value(u"email"));
    if (json.contains(u"emails"))
        appendValues(m_emails, json.value(u"emails"));
    if (json.contains(u"phones"))
        appendValues(m_phones, json.value(u"phones"));
}

int QXThirdPartyUser::compare(const QXThirdPartyUser& other) const
{
    return m_name.compare(other.m_name);
}

bool QXThirdPartyUser::isSamePerson(const QXThirdPartyUser& other) const
{
    // The lists are compared in order, so the same addresses in another order count as a different
    // person.
    return m_name == other.m_name && m_emails == other.m_emails && m_phones == other.m_phones;
}
