#pragma once

#include "platform/device/ContactCard.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The device's address book. This machine keeps it as a vCard file (versions 2.1, 3.0
// and 4.0: names, phone numbers, e-mail addresses) in the data folder; without that
// file the book is empty. Reading is cheap (a file of a few thousand cards), so every
// call reads the file afresh.
// One process-wide instance (shared()); tests install a fake. Main thread only.
class Contacts
{
public:
    /// Books larger than this are not read: no phone's address book comes near it.
    static constexpr qint64 kMaxBookBytes = 8 * 1024 * 1024;

    Contacts();
    virtual ~Contacts();

    /// The instance in use: a test's, else one created on first call.
    [[nodiscard]] static Contacts& shared();
    /// Makes `contacts` (not owned) the shared instance; null goes back to the default.
    static void setShared(Contacts* contacts);

    /// The member's book.
    void setBookFile(const QString& path) { m_bookFile = path; }
    [[nodiscard]] const QString& bookFile() const { return m_bookFile; }

    /// Every person of the book, in the book's order; empty when there is no book.
    [[nodiscard]] virtual QList<ContactCard> allPeople() const;

    /// The cards of a vCard text; what is not a card is skipped.
    [[nodiscard]] static QList<ContactCard> parseVCards(const QByteArray& text);

private:
    QString m_bookFile;
};
