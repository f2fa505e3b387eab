#pragma once

#include "platform/device/Contacts.h"

// The address book of a test: installed as Contacts::shared() while it lives; the test
// fills `people` and sees how often the book was read.
class FakeContacts final : public Contacts
{
public:
    FakeContacts() { Contacts::setShared(this); }
    ~FakeContacts() override { Contacts::setShared(nullptr); }

    [[nodiscard]] QList<ContactCard> allPeople() const override
    {
        ++reads;
        return people;
    }

    QList<ContactCard> people;
    mutable int reads = 0;
};
