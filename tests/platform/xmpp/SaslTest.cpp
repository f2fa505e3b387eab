/*
 * Checks the SASL client for SCRAM-SHA-1 and PLAIN against a fixed exchange. A Sasl is built from
 * a mechanism, user name, password and an encryption flag; setClientNonce fixes the nonce so the
 * client's messages are predictable. A SCRAM exchange goes initialResponse, then respond to the
 * server's first message, then finish with the server's final message, or respond to that final
 * message followed by finish with no data. choose picks a mechanism from the server's list, and
 * failures show as empty optionals or false, with errorText set.
 */
#include "platform/xmpp/Sasl.h"

#include <gtest/gtest.h>

namespace {

// The example exchange of RFC 5802, section 5.
const QByteArray kClientNonce = "fyko+d2lbbFgONRv9qkxdawL";
// The server nonce begins with the client nonce and extends it; the salt and the iteration count
// 4096 follow.
const QByteArray kServerFirst
    = "r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096";
const QByteArray kClientFinal
    = "c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts=";
const QByteArray kServerFinal = "v=rmF9pqV8S7suAoZWja4dJRkFsKQ=";

// Returns a Sasl that has already produced its first message with the fixed nonce.
Sasl startedScram()
{
    Sasl sasl(Sasl::Mechanism::ScramSha1, QStringLiteral("user"), QStringLiteral("pencil"), true);
    sasl.setClientNonce(kClientNonce);
    EXPECT_EQ(sasl.initialResponse().value_or(""), "n,,n=user,r=" + kClientNonce);
    return sasl;
}

} // namespace

TEST(Sasl, ScramSha1MatchesTheRfcExample)
{
    Sasl sasl = startedScram();
    EXPECT_EQ(sasl.respond(kServerFirst).value_or(""), kClientFinal);
    EXPECT_TRUE(sasl.finish(kServerFinal));
}

TEST(Sasl, ScramSignatureMayArriveAsALastChallenge)
{
    Sasl sasl = startedScram();
    ASSERT_TRUE(sasl.respond(kServerFirst));
    // value_or("x") tells an empty reply from no reply: the client answers the signature with
    // empty data.
    EXPECT_EQ(sasl.respond(kServerFinal).value_or("x"), QByteArray());
    EXPECT_TRUE(sasl.finish({}));
}

TEST(Sasl, ScramRefusesAServerThatCannotProveItKnowsThePassword)
{
    const QByteArray finals[] = {
        "v=AAAAAAAAAAAAAAAAAAAAAAAAAAA=", // wrong signature
        "v=", // empty
        "v=!!!not-base64!!!",
        "e=other-error",
        "",
    };
    // Each final message gets a fresh exchange that has already passed the server-first step.
    for (const QByteArray& final : finals) {
        Sasl sasl = startedScram();
        ASSERT_TRUE(sasl.respond(kServerFirst));
        EXPECT_FALSE(sasl.finish(final)) << final.constData();
        EXPECT_FALSE(sasl.errorText().isEmpty());
    }
    // Success before the exchange happened at all.
    Sasl early = startedScram();
    // finish before respond fails, since no signature can have been checked.
    EXPECT_FALSE(early.finish({}));
}

TEST(Sasl, ScramRejectsBadServerChallenges)
{
    const QByteArray challenges[] = {
        "r=someoneelsesnonce,s=QSXCR+Q6sek8bf92,i=4096", // nonce not ours
        "r=fyko+d2lbbFgONRv9qkxdawL,s=QSXCR+Q6sek8bf92,i=4096", // nonce not extended
        "r=fyko+d2lbbFgONRv9qkxdawLabc,i=4096", // no salt
        "r=fyko+d2lbbFgONRv9qkxdawLabc,s=***,i=4096", // salt not base64
        "r=fyko+d2lbbFgONRv9qkxdawLabc,s=QSXCR+Q6sek8bf92,i=0",
        "r=fyko+d2lbbFgONRv9qkxdawLabc,s=QSXCR+Q6sek8bf92,i=x",
        "r=fyko+d2lbbFgONRv9qkxdawLabc,s=QSXCR+Q6sek8bf92,i=99999999",
        "m=ext,r=fyko+d2lbbFgONRv9qkxdawLabc,s=QSXCR+Q6sek8bf92,i=4096",
        "garbage",
        "",
    };
    for (const QByteArray& challenge : challenges) {
        Sasl sasl = startedScram();
        // Each bad challenge gives no reply; the cases include a foreign or unextended nonce, a
        // missing or non-base64 salt, iteration counts of 0, non-numeric and 99999999, and a
        // leading m attribute.
        EXPECT_FALSE(sasl.respond(challenge)) << challenge.constData();
    }
}

TEST(Sasl, ScramEscapesTheUserName)
{
    Sasl sasl(Sasl::Mechanism::ScramSha1, QStringLiteral("a,b=c"), QStringLiteral("pw"), true);
    sasl.setClientNonce("nonce");
    // ',' is sent as '=2C' and '=' as '=3D' in the n= attribute.
    EXPECT_EQ(sasl.initialResponse().value_or(""), "n,,n=a=2Cb=3Dc,r=nonce");
}

TEST(Sasl, PlainIsNeverUsedWithoutEncryption)
{
    const QStringList plainOnly = { QStringLiteral("PLAIN") };
    // With only PLAIN offered, choose returns None unless the connection is encrypted.
    EXPECT_EQ(Sasl::choose(plainOnly, false), Sasl::Mechanism::None);
    EXPECT_EQ(Sasl::choose(plainOnly, true), Sasl::Mechanism::Plain);

    Sasl clear(Sasl::Mechanism::Plain, QStringLiteral("user"), QStringLiteral("pencil"), false);
    // A PLAIN Sasl built with the flag false gives no initial response.
    EXPECT_FALSE(clear.initialResponse());

    Sasl secure(Sasl::Mechanism::Plain, QStringLiteral("user"), QStringLiteral("pencil"), true);
    // The expected bytes are an empty authorization part, NUL, user, NUL, password; the length 12
    // is given because of the embedded NULs.
    EXPECT_EQ(secure.initialResponse().value_or(""), QByteArray("\0user\0pencil", 12));
    EXPECT_TRUE(secure.finish({}));
}

TEST(Sasl, ChoosesScramWheneverOffered)
{
    const QStringList offered
        = { QStringLiteral("PLAIN"), QStringLiteral("SCRAM-SHA-1"), QStringLiteral("DIGEST-MD5") };
    EXPECT_EQ(Sasl::choose(offered, true), Sasl::Mechanism::ScramSha1);
    // SCRAM-SHA-1 is picked over PLAIN whatever the encryption flag.
    EXPECT_EQ(Sasl::choose(offered, false), Sasl::Mechanism::ScramSha1);
    // DIGEST-MD5 alone, or an empty list, gives None.
    EXPECT_EQ(Sasl::choose({ QStringLiteral("DIGEST-MD5") }, true), Sasl::Mechanism::None);
    EXPECT_EQ(Sasl::choose({}, true), Sasl::Mechanism::None);
}

TEST(Sasl, RefusesNamesStringprepRejects)
{
    Sasl sasl(Sasl::Mechanism::ScramSha1, QStringLiteral("bad") + QChar(0x0007),
        QStringLiteral("pw"), true);
    // A control character in the user name leaves no initial response, and so does an empty name.
    EXPECT_FALSE(sasl.initialResponse());
    Sasl empty(Sasl::Mechanism::ScramSha1, QString(), QStringLiteral("pw"), true);
    EXPECT_FALSE(empty.initialResponse());
}
