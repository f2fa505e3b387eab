#pragma once

#include "core/model/QXUser.h"
#include "people/addfriends/QXThirdPartyUser.h"
#include "platform/device/ContactCard.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QJsonArray>
#include <QList>

// The address book matched against the service: every person with a number or an
// address is sent once (name, numbers, addresses, in a request body), and the reply
// splits them into users of the service and the others, the others in name order.
// Nothing is read or sent before the member agreed (setAllowed); a book without any
// number or address sends nothing and leaves both lists empty. A load while one runs
// is ignored, and a reload after an invitation uses what was matched instead of
// sending the book again.
class AddressBookFriendsModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    explicit AddressBookFriendsModel(QObject* parent = nullptr);
    ~AddressBookFriendsModel() override;

    /// The name a person is sent with: "last first", either one, else "未命名".
    [[nodiscard]] static QString contactName(const ContactCard& card);
    /// The people of `cards` worth sending, as the request lists them.
    [[nodiscard]] static QJsonArray contactsJson(const QList<ContactCard>& cards);

    void setAllowed(bool allowed) { m_allowed = allowed; }
    [[nodiscard]] bool isAllowed() const { return m_allowed; }

    [[nodiscard]] const QList<QXUserPtr>& vvkUserArray() const { return m_vvkUserArray; }
    [[nodiscard]] const QList<QXThirdPartyUserPtr>& nonvvkUserArray() const
    {
        return m_nonvvkUserArray;
    }
    /// Forgets a matched user (asked to be a friend from the list): the rows built
    /// again from the match leave the user out.
    void removeUser(const QXUser* user);
    /// Whether the book has been matched (it is then not sent again).
    [[nodiscard]] bool hasMatched() const { return m_matched; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<QXUserPtr> m_vvkUserArray;
    QList<QXThirdPartyUserPtr> m_nonvvkUserArray;
    bool m_allowed = false;
    bool m_matched = false;
};
