/*
 * Checks newGuid by its output alone: every value is 32 lower-case hex digits, and ten thousand
 * calls give distinct values that together use all sixteen digits.
 */
#include "data/guid.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace mirl {
namespace {

TEST(NewGuid, IsThirtyTwoLowerCaseHexDigits)
{
    const QRegularExpression shape(u"^[0-9a-f]{32}$"_s);
    for (int i = 0; i < 100; ++i) {
        const QString guid = newGuid();
        EXPECT_TRUE(shape.match(guid).hasMatch()) << guid.toStdString();
    }
}

TEST(NewGuid, IsFreshEachTimeAndUsesEveryDigit)
{
    QSet<QString> seen;
    QSet<QChar> digits;
    for (int i = 0; i < 10000; ++i) {
        const QString guid = newGuid();
        seen.insert(guid);
        for (QChar c : guid)
            digits.insert(c);
    }
    EXPECT_EQ(seen.size(), 10000);
    // Sixteen is the whole set 0-9 and a-f, so no digit is stuck unused.
    EXPECT_EQ(digits.size(), 16);
}

} // namespace
} // namespace mirl
