/*
 * Checks how a material decides that it is active, labels itself, answers a search, builds its
 * preview address and compares with others. Each test fills only the members it needs, since the
 * item is an aggregate with defaults for the rest.
 */
#include "domain/entities/material_item.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qv;

// A blank status counts as active. The words must match whole: "Inativo" contains "ativo" and
// "inactive" contains "active", so a search inside the text would take both as active.
TEST(MaterialItemTest, ActiveStatusWords) {
    for (const char *status : {" ATIVO ", "ativado", "Active", "", "  "}) {
        EXPECT_TRUE(MaterialItem{.status = status}.isActive()) << status;
    }
    for (const char *status : {"Inativo", "inactive", "desativado", "suspenso"}) {
        EXPECT_FALSE(MaterialItem{.status = status}.isActive()) << status;
    }
}

// The code is put before the name only when there is one. A search looks in both, so "07" finds
// code "07" as well as the name "Lote 07".
TEST(MaterialItemTest, LabelAndSearch) {
    EXPECT_EQ((MaterialItem{.name = "Cobre"}.displayLabel()), "Cobre");
    EXPECT_EQ((MaterialItem{.code = "07", .name = "Cobre"}.displayLabel()), "07 - Cobre");

    const MaterialItem mel{.code = "12", .name = "Cobre mel"};
    EXPECT_TRUE(mel.matches("COB"));
    EXPECT_TRUE(mel.matches("12"));
    EXPECT_TRUE(mel.matches(""));
    EXPECT_FALSE(mel.matches(" cobre"));  // callers trim
    EXPECT_TRUE((MaterialItem{.code = "07", .name = "Ferro"}.matches("07")));
    EXPECT_TRUE((MaterialItem{.code = "01", .name = "Lote 07"}.matches("07")));
}

// Without an image address there is no preview, even if a content address exists. With both, the
// content address is used and the encoded image address is added as v, joined by "&" if a query is
// already there and by "?" if not. The preview address thus changes whenever the image address
// does.
TEST(MaterialItemTest, PreviewAddress) {
    struct Case {
        const char *imageUrl;
        const char *contentUrl;
        const char *preview;
    };
    const Case cases[] = {
        {"", "https://api/x/content?id=1", ""},
        {"  ", "https://api/x/content?id=1", ""},
        {" https://cdn/a.jpg ", "", "https://cdn/a.jpg"},
        {"https://cdn/a.jpg", "  ", "https://cdn/a.jpg"},
        {"https://cdn/fotos/a b.jpg", "https://api/x/content?id=1",
         "https://api/x/content?id=1&v=https%3A%2F%2Fcdn%2Ffotos%2Fa%20b.jpg"},
        {"/img/1.png", "https://api/x/content", "https://api/x/content?v=%2Fimg%2F1.png"},
    };
    for (const Case &c : cases) {
        const MaterialItem item{.name = "Cobre", .imageUrl = c.imageUrl, .imageContentUrl = c.contentUrl};
        EXPECT_EQ(item.previewImageUrl(), c.preview) << c.imageUrl << " | " << c.contentUrl;
        EXPECT_EQ(item.hasImage(), QString(c.preview).size() > 0);
    }
}

TEST(MaterialItemTest, EqualityAndHashCoverEveryField) {
    const MaterialItem a{.id = "3", .code = "01", .name = "Cobre", .unit = "KG", .status = "Ativo", .price = 30,
                         .salePrice = 35, .averageCost = 28, .quantity = 100};
    MaterialItem b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The count is fixed at 12, so a field added to props() must be added here too.
    EXPECT_EQ(a.props().size(), 12);
    b.quantity = 101;
    EXPECT_NE(a, b);
    EXPECT_NE(a.props(), b.props());
    // The second a is a duplicate and b differs in quantity alone, which leaves two entries.
    const QSet<MaterialItem> set{a, b, a};
    EXPECT_EQ(set.size(), 2);
}
