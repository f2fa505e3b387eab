/*
 * Builds the keys of each keyboard face for a given panel size. keys() picks by face. The letter
 * and sign faces place their keys through Rows, on a grid of four rows and ten units, while the
 * number pad uses its own three-column grid. Each key's rect is in panel coordinates. name() gives
 * each key a word that stays the same: its text or a fixed name.
 */
#include "platform/kit/KeyboardLayout.h"

using Kind = KeyboardKey::Kind;

QString KeyboardKey::name() const
{
    // Character keys are named by their text, so a shifted letter is named "Q" and not "q". Layer
    // and Blank keys use their label, which is empty for Blank.
    switch (kind) {
    case Kind::Character:
        return text;
    case Kind::Shift:
        return QStringLiteral("shift");
    case Kind::Delete:
        return QStringLiteral("delete");
    case Kind::Space:
        return QStringLiteral("space");
    case Kind::Return:
        return QStringLiteral("return");
    case Kind::Layer:
    case Kind::Blank:
        break;
    }
    return label;
}

namespace {

// The typing faces: four rows, ten key units across.
//
//  +--------------------------------+
//  | [q][w][e][r][t][y][u][i][o][p] |  row = h / 4, unit = w / 10
//  |  [a][s][d][f][g][h][j][k][l]   |
//  | [^]  [z][x][c][v][b][n][m] [<] |
//  | [123]  [     空格     ] [完成]  |
//  +--------------------------------+
class Rows
{
public:
    // On the 320x216 panel a unit is 32 and a row is 54.
    explicit Rows(const QSizeF& size)
        : m_unit(size.width() / 10)
        , m_row(size.height() / 4)
    { }

    // A key `width` units wide at `x` units in row `row`.
    void add(int row, qreal x, qreal width, KeyboardKey key)
    {
        // Gaps leave 3 at each side, 6 above and 3 below. For example, row 1, x 0.5, width 1 on
        // 32x54 gives (16+3 = 19, 54+6 = 60, 32-6 = 26, 54-9 = 45).
        constexpr qreal kGap = 3;
        key.rect = QRectF(
            x * m_unit + kGap, row * m_row + kGap * 2, width * m_unit - kGap * 2, m_row - kGap * 3);
        m_keys.append(std::move(key));
    }

    // One Character key per character of `characters`, `width` units each.
    void addCharacters(int row, qreal x, const QString& characters, bool shifted, qreal width = 1)
    {
        for (const QChar ch : characters) {
            // Shifting only upper-cases the character; the sign face always passes false.
            const QString text = shifted ? QString(ch).toUpper() : QString(ch);
            add(row, x, width, { Kind::Character, {}, text, text, {} });
            x += width;
        }
    }

    // Qualified for rvalues, so the list is moved out only from a Rows that is finished with.
    [[nodiscard]] QList<KeyboardKey> keys() && { return std::move(m_keys); }

private:
    qreal m_unit;
    qreal m_row;
    QList<KeyboardKey> m_keys;
};

KeyboardKey special(Kind kind, const QString& label = {})
{
    // Special keys carry no text, so name() gives them their fixed word or their label.
    return { kind, {}, {}, label, {} };
}

QList<KeyboardKey> letters(const QSizeF& size, const KeyboardLayout::Options& options)
{
    Rows rows(size);
    rows.addCharacters(0, 0, QStringLiteral("qwertyuiop"), options.shifted);
    rows.addCharacters(1, 0.5, QStringLiteral("asdfghjkl"), options.shifted);
    rows.add(2, 0, 1.5, special(Kind::Shift));
    rows.addCharacters(2, 1.5, QStringLiteral("zxcvbnm"), options.shifted);
    rows.add(2, 8.5, 1.5, special(Kind::Delete));
    const KeyboardKey layer = special(Kind::Layer, QStringLiteral("123"));
    const KeyboardKey space = special(Kind::Space, QStringLiteral("空格"));
    const KeyboardKey enter = special(Kind::Return, options.returnTitle);
    // The email face splits the bottom row into 2 + 1 + 4 + 1 + 2 = 10 units to fit "@" and ".";
    // the other faces use 2.5 + 5 + 2.5.
    if (options.face == KeyboardLayout::Face::EmailLetters) {
        rows.add(3, 0, 2, layer);
        rows.addCharacters(3, 2, QStringLiteral("@"), false);
        rows.add(3, 3, 4, space);
        rows.addCharacters(3, 7, QStringLiteral("."), false);
        rows.add(3, 8, 2, enter);
    } else {
        rows.add(3, 0, 2.5, layer);
        rows.add(3, 2.5, 5, space);
        rows.add(3, 7.5, 2.5, enter);
    }
    return std::move(rows).keys();
}

QList<KeyboardKey> signs(const QSizeF& size, const KeyboardLayout::Options& options)
{
    Rows rows(size);
    rows.addCharacters(0, 0, QStringLiteral("1234567890"), false);
    rows.addCharacters(1, 0, QStringLiteral("-/:;()¥&@\""), false);
    // The Chinese enumeration comma takes the wide key where the letters have shift.
    rows.addCharacters(2, 0, QStringLiteral("、"), false, 1.5);
    // Row 2 fills the ten units: 1.5 for the comma, seven keys of 1, and 1.5 for delete.
    rows.addCharacters(2, 1.5, QStringLiteral(".,?!'。，"), false);
    rows.add(2, 8.5, 1.5, special(Kind::Delete));
    rows.add(3, 0, 2.5, special(Kind::Layer, QStringLiteral("ABC")));
    rows.add(3, 2.5, 5, special(Kind::Space, QStringLiteral("空格")));
    rows.add(3, 7.5, 2.5, special(Kind::Return, options.returnTitle));
    return std::move(rows).keys();
}

// Three columns of flat keys a hair apart; the bottom left corner stays free (a
// field may put its own done button there).
//
//  +----------+----------+----------+
//  |    1     |    2     |    3     |  row = h / 4, column = w / 3
//  |          |   ABC    |   DEF    |
//  +----------+----------+----------+
//  |   ...    |   ...    |   ...    |
//  +----------+----------+----------+
//  | (blank)  |    0     |   [<]    |
//  +----------+----------+----------+
QList<KeyboardKey> numberPad(const QSizeF& size)
{
    // Indexed by digit. Entries 0 and 1 are empty, so the 0 and 1 keys carry no letters.
    static const QString kHints[] = { {}, {}, QStringLiteral("ABC"), QStringLiteral("DEF"),
        QStringLiteral("GHI"), QStringLiteral("JKL"), QStringLiteral("MNO"), QStringLiteral("PQRS"),
        QStringLiteral("TUV"), QStringLiteral("WXYZ") };
    const qreal column = size.width() / 3;
    const qreal row = size.height() / 4;
    QList<KeyboardKey> keys;
    const auto add = [&](int r, int c, KeyboardKey key) {
        // The adjustment leaves a one-point line above each key and to its right. On 320x216,
        // digit 5 (row 1, column 1) gives about (106.67, 55, 105.67, 53).
        key.rect = QRectF(c * column, r * row, column, row).adjusted(0, 1, -1, 0);
        keys.append(std::move(key));
    };
    for (int digit = 1; digit <= 9; ++digit) {
        const QString text = QString::number(digit);
        // Digit d goes to row (d-1)/3 and column (d-1)%3, so 1 to 3 form the top row and 7 to 9
        // the third.
        add((digit - 1) / 3, (digit - 1) % 3, { Kind::Character, {}, text, text, kHints[digit] });
    }
    add(3, 0, special(Kind::Blank));
    add(3, 1, { Kind::Character, {}, QStringLiteral("0"), QStringLiteral("0"), {} });
    add(3, 2, special(Kind::Delete));
    return keys;
}

} // namespace

QList<KeyboardKey> KeyboardLayout::keys(const QSizeF& size, const Options& options)
{
    switch (options.face) {
    case Face::Letters:
    case Face::EmailLetters:
        return letters(size, options);
    case Face::Signs:
        return signs(size, options);
    // The number pad ignores the options: it has no return key, no shift and no layer key.
    case Face::NumberPad:
        return numberPad(size);
    }
    // A face outside the enumerators gives no keys.
    return {};
}
