/*
 * Checks that OrderedJsonObject writes its keys in the order they were added, inside nested
 * objects and lists too, where a QJsonObject would sort them. One body of mixed values is written,
 * compared byte by byte and read back with Qt's parser.
 */
#include "core/utils/ordered_json_object.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

TEST(OrderedJsonObjectTest, WritesKeysInTheOrderAddedAtEveryLevel) {
    OrderedJsonObject inner;
    inner.insert(QStringLiteral("zeta"), 1);
    inner.insert(QStringLiteral("alfa"), QStringLiteral("a\"b\\c ç"));
    OrderedJsonObject second;
    second.insert(QStringLiteral("y"), QJsonValue::Null);

    OrderedJsonObject body;
    body.insert(QStringLiteral("tipo"), QStringLiteral("PRENSA"));
    body.insert(QStringLiteral("dados"), inner);
    body.insert(QStringLiteral("lista"), QList<OrderedJsonObject>{inner, second});
    body.insert(QStringLiteral("vazia"), QList<OrderedJsonObject>{});
    // A QJsonObject put inside keeps its own sorting: b goes in first, but a is written first.
    body.insert(QStringLiteral("plain"), QJsonObject{{QStringLiteral("b"), 2}, {QStringLiteral("a"), true}});
    // Undefined has no JSON form; the key stays and gets null.
    body.insert(QStringLiteral("missing"), QJsonValue(QJsonValue::Undefined));
    body.insert(QStringLiteral("valor"), 12.5);
    // Replacing a value keeps the key where it stands.
    body.insert(QStringLiteral("tipo"), QStringLiteral("DESMANCHE"));

    const QByteArray json = body.toJson();
    // Compared as bytes, because a parsed QJsonObject would no longer show the order.
    EXPECT_EQ(json, QByteArray(R"({"tipo":"DESMANCHE","dados":{"zeta":1,"alfa":"a\"b\\c ç"},)"
                               R"("lista":[{"zeta":1,"alfa":"a\"b\\c ç"},{"y":null}],"vazia":[],)"
                               R"("plain":{"a":true,"b":2},"missing":null,"valor":12.5})"));
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // Reading the text back proves that the quote, the backslash and the ç are escaped or encoded
    // as a parser expects.
    EXPECT_EQ(parsed.object().value("dados").toObject().value("alfa").toString(), QStringLiteral("a\"b\\c ç"));
    EXPECT_EQ(OrderedJsonObject().toJson(), QByteArray("{}"));
}
