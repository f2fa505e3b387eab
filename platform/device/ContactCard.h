#pragma once

#include <QString>
#include <QStringList>

// One person of the address book: the names as the owner typed them, and every phone
// number and e-mail address, in the book's order.
struct ContactCard
{
    QString firstName;
    QString lastName;
    QStringList phones;
    QStringList emails;

    friend bool operator==(const ContactCard&, const ContactCard&) = default;
};
