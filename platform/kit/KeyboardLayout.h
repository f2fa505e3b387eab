#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One key of the on-screen keyboard: where it is in the panel, what it shows and
// what a tap on it does.
struct KeyboardKey
{
    enum class Kind {
        Character, // types `text`
        Shift,
        Delete,
        Space,
        Return,
        Layer, // switches between the letters and the digits and signs
        Blank, // a key-sized place that does nothing (the number pad's corner)
    };

    Kind kind = Kind::Character;
    QRectF rect; // the key's face, in the panel's coordinates
    QString text; // what a Character key types
    QString label; // what the face shows (empty for Shift and Delete: drawn as signs)
    QString hint; // the small letters under a number pad digit

    /// The name a test or script asks for: the typed text of a Character key, else
    /// "shift", "delete", "space", "return" or the Layer key's label.
    [[nodiscard]] QString name() const;
    /// Drawn on the darker grey of the keys that type nothing.
    [[nodiscard]] bool isFunction() const { return kind != Kind::Character && kind != Kind::Space; }
};

// The keys of each face of the keyboard for a panel of a given size. Pure
// geometry: the panel draws them and acts on taps.
namespace KeyboardLayout {

enum class Face {
    Letters,
    EmailLetters, // the letters with "@" and "." beside the space bar
    Signs, // digits and punctuation, reached from the letters
    NumberPad, // digits only, for phone numbers and codes
};

struct Options
{
    Face face = Face::Letters;
    bool shifted = false; // letters show and type in capitals
    QString returnTitle; // the return key's title
};

[[nodiscard]] QList<KeyboardKey> keys(const QSizeF& size, const Options& options);

} // namespace KeyboardLayout
