// The duplicate punch banner: its text and what each button calls back with.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_duplicata_banner.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Tests the duplicate banner on its own, without a service. `bannerCom` puts it in a shown window,
// and its callbacks write the ids they receive into a `BannerChamadas` owned by the test, which
// then clicks buttons and compares the lists. The callbacks hold a reference to that record, so
// each test declares it before the window and it outlives the banner.
PontoDuplicataSugestao bannerSugestao(qint64 id, const QString &hora, const QString &base) {
    return {id, QJsonObject{{u"id"_s, id}, {u"data_hora"_s, u"2025-03-07 "_s + hora}}, base};
}

// Each callback appends one entry, so a list's length is also the number of calls. `ignorar` nests
// its lists because that button passes a whole set at a time.
struct BannerChamadas {
    QList<qint64> invalidar;
    QList<qint64> manual;
    QList<QList<qint64>> ignorar;
};

// Keeps the order of the suggestions, so a comparison with plain ids also checks their order.
QList<qint64> bannerIds(const QList<PontoDuplicataSugestao> &sugestoes) {
    QList<qint64> ids;
    for (const PontoDuplicataSugestao &s : sugestoes) {
        ids.append(s.id);
    }
    return ids;
}

// The banner in a shown window, as the tab holds it.
PontoDuplicataAlertaBanner *bannerCom(QWidget &janela, QList<PontoDuplicataSugestao> sugestoes,
                                      BannerChamadas &chamadas) {
    auto *layout = new QVBoxLayout(&janela);
    auto *banner = new PontoDuplicataAlertaBanner(
        std::move(sugestoes), u"HH:mm"_s, [&](PontoDuplicataSugestao s) { chamadas.invalidar.append(s.id); },
        [&](PontoDuplicataSugestao s) { chamadas.manual.append(s.id); },
        [&](QList<PontoDuplicataSugestao> todas) { chamadas.ignorar.append(bannerIds(todas)); }, &janela);
    layout->addWidget(banner);
    layout->addStretch(1);
    janela.resize(700, 200);
    janela.show();
    // Null means the window was not exposed in time, so callers assert before they click.
    return QTest::qWaitForWindowExposed(&janela) ? banner : nullptr;
}

}  // namespace

TEST(PontoDuplicataBannerTest, OneSuggestionIsNamedByItsTimesAndItsButtonsCallBackWithIt) {
    BannerChamadas chamadas;
    QWidget janela;
    PontoDuplicataAlertaBanner *banner = bannerCom(janela, {bannerSugestao(5, u"08:00:40"_s, u"08:00"_s)}, chamadas);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    ASSERT_TRUE(banner->textoLabel());
    // The punch time goes through `HH:mm`, which turns `08:00:40` into 08:00, while the base text
    // is shown as it was given.
    EXPECT_EQ(banner->textoLabel()->text(), u"Duplicata detectada (08:00 \u00B7 base 08:00)"_s);
    clickThroughWindow(findButton(banner, u"Invalidar manualmente"_s));
    EXPECT_EQ(chamadas.manual, QList<qint64>{5});
}

// Several: the count; the invalidations act on the first only, "Ignorar"
// hands back them all.
TEST(PontoDuplicataBannerTest, SeveralSuggestionsShowTheirCountAndIgnoreHandsBackThemAll) {
    BannerChamadas chamadas;
    QWidget janela;
    PontoDuplicataAlertaBanner *banner =
        bannerCom(janela,
                  {bannerSugestao(5, u"08:00:40"_s, u"08:00"_s), bannerSugestao(9, u"12:01:00"_s, u"12:00"_s),
                   bannerSugestao(12, u"17:00:10"_s, u"17:00"_s)},
                  chamadas);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->textoLabel()->text(), u"3 duplicatas detectadas no periodo"_s);
    clickThroughWindow(findButton(banner, u"Invalidar duplicata"_s));
    // The first click does not use the banner up: it still holds all three suggestions, and the
    // second button works on them.
    clickThroughWindow(findButton(banner, u"Ignorar"_s));
    EXPECT_EQ(chamadas.invalidar, QList<qint64>{5});
    EXPECT_EQ(chamadas.ignorar, (QList<QList<qint64>>{{5, 9, 12}}));
    EXPECT_TRUE(chamadas.manual.isEmpty());
}

TEST(PontoDuplicataBannerTest, NoSuggestionsShowNothing) {
    BannerChamadas chamadas;
    QWidget janela;
    PontoDuplicataAlertaBanner *banner = bannerCom(janela, {}, chamadas);
    ASSERT_TRUE(banner);
    // The window itself is shown, so the banner is hidden by its own state. The label is null in
    // this case, and code that reads it has to test for that.
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(banner->textoLabel());
}
