// The token: 128 bits, new at every start, compared whole.
#include "share/ShareToken.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// Draws 100 tokens; each must be exactly 32 lowercase hexadecimal digits, and the set must end up
// with 100 distinct entries.
TEST(ShareToken, ThirtyTwoHexadecimalDigitsNewEachTime)
{
    std::set<QByteArray> seen;
    for (int i = 0; i < 100; ++i) {
        const QByteArray token = share::newShareToken();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                        .match(QString::fromLatin1(token))
                        .hasMatch())
            << token.constData();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(ShareToken, OnlyTheWholeTokenIsTheToken)
{
    const QByteArray token = share::newShareToken();
    EXPECT_TRUE(share::sameToken(token, token));
    // A 31-digit prefix and a 33-digit extension are both refused, so length counts.
    EXPECT_FALSE(share::sameToken(token.left(31), token));
    EXPECT_FALSE(share::sameToken(token + "0", token));
    // Capitals differ unless the token has no letters, in which case "x" is compared instead.
    EXPECT_FALSE(share::sameToken(token.toUpper() == token ? "x" : token.toUpper(), token));
    QByteArray last = token;
    // Only the last digit differs.
    last[31] = last[31] == '0' ? '1' : '0';
    EXPECT_FALSE(share::sameToken(last, token));
    // Two empty tokens are not the same token.
    EXPECT_FALSE(share::sameToken("", ""));
}

} // namespace
