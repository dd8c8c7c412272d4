// The records sheet of narrow windows: its header, the parts the tab builds
// into it, the row layout by the window's width, and the punches it shows
// after the tab reloads them while it is open.
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"
#include "presentation/features/employees/widgets/ponto_registro_row.h"

#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A minimal active punch of one employee on one day, so the tests vary only id and time: "08:01"
// becomes the data_hora "2025-03-07 08:01:00".
QJsonObject sheetRegistro(qint64 id, const QString &hora) {
    return QJsonObject{{u"id"_s, id},
                       {u"data_hora"_s, u"2025-03-07 "_s + hora + u":00"_s},
                       {u"nome_funcionario"_s, u"Ana Souza"_s},
                       {u"status"_s, u"ATIVO"_s}};
}

// Whole days, from 00:00:00 of the first to 23:59:59 of the last, so passing the same date twice
// still spans one full day.
PontoPeriodoRange sheetDias(QDate inicio, QDate fim) {
    return {QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59, 59))};
}

class ControlePontoRegistrosSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 800);
        window.show();
        // The tests click through the native window, which has to be on screen before any dialog
        // opens over it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // Runs after a failed ASSERT too, when a dialog may still be open. Closing it and pumping
        // events lets it finish while the window and the counters captured by the builders still
        // exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Opens a sheet whose HR panel and banner are plain labels, counting how
    // often they are built.
    ControlePontoRegistrosSheet *abrir(bool comPainel, QList<QJsonObject> registros,
                                      PontoPeriodoRange periodo = sheetDias(QDate(2025, 3, 7), QDate(2025, 3, 7))) {
        // Both builders capture this fixture, so the sheet must not outlive it. A null return
        // stands for "no such part", which the tests read back as a null painelRh() or banner().
        auto *sheet = new ControlePontoRegistrosSheet(
            [this, comPainel](QWidget *parent) -> QWidget * {
                ++paineis;
                return comPainel ? new QLabel(u"Painel RH"_s, parent) : nullptr;
            },
            [this](QWidget *parent, const QList<PontoDuplicataSugestao> &sugestoes) -> QWidget * {
                ++banners;
                return sugestoes.isEmpty() ? nullptr
                                           : new QLabel(QString::number(sugestoes.size()) + u" duplicata(s)"_s, parent);
            },
            &window);
        // Reads the fixture's contexto and sugestoes, so a test has to change them before it calls
        // abrir.
        sheet->setDados(std::move(registros), contexto, sugestoes, periodo);
        // The task is kept so that a test can ask later whether showing the sheet has ended.
        abrindo.emplace(sheet->exibir());
        if (!waitUntil([] { return !visibleRoutes().isEmpty(); })) {
            return nullptr;
        }
        route = visibleRoutes().last();
        return sheet;
    }

    QWidget window;
    PontoRegistroLinhaContexto contexto;
    QList<PontoDuplicataSugestao> sugestoes;
    std::optional<QCoro::Task<>> abrindo;
    // Turns null when the route is deleted, which lets a test wait for the close without touching
    // a dead object.
    QPointer<QuarvDialogRoute> route;
    int paineis = 0;
    int banners = 0;
};

}  // namespace

TEST_F(ControlePontoRegistrosSheetTest, HeaderPartsAndCompactRowsOnATablet) {
    sugestoes.append(PontoDuplicataSugestao(2, sheetRegistro(2, u"08:01"_s), u"08:00"_s));
    ControlePontoRegistrosSheet *sheet = abrir(true, {sheetRegistro(1, u"08:00"_s), sheetRegistro(2, u"08:01"_s)},
                                               sheetDias(QDate(2025, 3, 3), QDate(2025, 3, 7)));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titulo(), u"Registros (03/03/2025 - 07/03/2025)"_s);
    EXPECT_EQ(sheet->contagem(), u"2 registro(s)"_s);
    ASSERT_TRUE(sheet->painelRh() && sheet->banner());
    EXPECT_TRUE(routeShows(route, u"Painel RH"_s));
    EXPECT_TRUE(routeShows(route, u"1 duplicata(s)"_s));
    // Panel, banner, then the list.
    EXPECT_LT(sheet->painelRh()->y(), sheet->banner()->y());
    // The two may have different parents, so both positions are mapped to the sheet before they
    // are compared.
    EXPECT_LT(sheet->banner()->mapTo(sheet, QPoint()).y(), sheet->lista()->mapTo(sheet, QPoint()).y());

    ASSERT_TRUE(waitUntil([&] { return sheet->lista()->isVisible(); }));
    EXPECT_EQ(sheet->lista()->modo(), PontoRegistroRowDelegate::Modo::compacto);
    // At this fixture's width of 600 a row joins name and time in one text; the cards at 500 keep
    // them as two.
    EXPECT_EQ(sheet->lista()->textosMostrados(0).first(), u"Ana Souza \u00B7 07/03/2025 08:00"_s);

    auto *fechar = route->findChild<QToolButton *>(u"controlePontoRegistrosSheetFechar"_s);
    ASSERT_TRUE(fechar);
    EXPECT_EQ(fechar->toolTip(), u"Fechar"_s);
    // Taken before the click, because the raw sheet pointer dangles once the sheet is deleted.
    const QPointer<ControlePontoRegistrosSheet> aberta(sheet);
    clickThroughWindow(fechar);
    // A route already deleted and one merely hidden both count as closed. After that the task must
    // end and the sheet itself must be destroyed.
    ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return abrindo->isReady(); }));
    EXPECT_TRUE(waitUntil([&] { return aberta.isNull(); }));
}

TEST_F(ControlePontoRegistrosSheetTest, AnEmptyPeriodOnAPhoneSaysSoRightUnderTheDivider) {
    // Narrowed before opening, so the sheet is laid out for a phone from the start.
    window.resize(500, 800);
    ASSERT_TRUE(waitUntil([&] { return window.width() == 500; }));
    ControlePontoRegistrosSheet *sheet = abrir(false, {});
    ASSERT_TRUE(sheet);
    // A period within one day shows that day once, not as a range.
    EXPECT_EQ(sheet->titulo(), u"Registros (07/03/2025)"_s);
    EXPECT_EQ(sheet->contagem(), u"0 registro(s)"_s);
    EXPECT_FALSE(sheet->painelRh());
    EXPECT_FALSE(sheet->banner());
    ASSERT_TRUE(waitUntil([&] { return sheet->lista()->rotuloVazio()->isVisible(); }));
    EXPECT_TRUE(routeShows(route, u"Nenhum registro no periodo selecionado."_s));

    // A phone lists cards.
    sheet->setDados({sheetRegistro(1, u"08:00"_s)}, contexto, {}, sheetDias(QDate(2025, 3, 7), QDate(2025, 3, 7)));
    // The same open sheet takes the new data; it goes from the empty label to rows without being
    // reopened.
    ASSERT_TRUE(waitUntil([&] { return sheet->lista()->modo() == PontoRegistroRowDelegate::Modo::cartao; }));
    EXPECT_EQ(sheet->lista()->textosMostrados(0), (QStringList{u"Ana Souza"_s, u"07/03/2025 08:00"_s}));
}

TEST_F(ControlePontoRegistrosSheetTest, APunchInvalidatedFromTheSheetReadsInvalidatedAfterTheReload) {
    // Has to precede abrir, which hands the context to the sheet.
    contexto.gestorRh = true;
    ControlePontoRegistrosSheet *sheet = abrir(true, {sheetRegistro(1, u"08:00"_s), sheetRegistro(2, u"12:00"_s)});
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->lista()->isVisible(); }));
    QSignalSpy acoes(sheet, &ControlePontoRegistrosSheet::acaoAcionada);
    // Row 1 is the second punch, id 2. The rectangle is in viewport coordinates, hence the mapping
    // to the top window for the click.
    const std::optional<QRect> invalidar = sheet->lista()->retanguloAcao(1, PontoRegistroAcao::invalidar);
    ASSERT_TRUE(invalidar);
    QWidget *top = sheet->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      sheet->lista()->viewport()->mapTo(top, invalidar->center()));
    ASSERT_TRUE(waitUntil([&] { return acoes.count() == 1; }));
    // The signal carries the punch's id, not its row: row 1 reports 2.
    EXPECT_EQ(acoes.at(0).at(1).toLongLong(), 2);

    // The tab reloads and hands the sheet its new punches.
    QJsonObject depois = sheetRegistro(2, u"12:00"_s);
    depois.insert(u"status"_s, u"INVALIDADO"_s);
    depois.insert(u"categoria_invalidacao"_s, u"BATIDA_INCORRETA"_s);
    // Compared with the count so far, so the check holds however often the panel was built while
    // opening.
    const int paineisAntes = paineis;
    sheet->setDados({sheetRegistro(1, u"08:00"_s), depois}, contexto, {},
                    sheetDias(QDate(2025, 3, 7), QDate(2025, 3, 7)));
    EXPECT_EQ(paineis, paineisAntes + 1);
    // Only status and category changed in the record, yet the row shows three badges, with the
    // category as readable text.
    EXPECT_EQ(sheet->lista()->badgesMostrados(1),
              (QStringList{u"INVALIDADA"_s, u"Batida incorreta"_s, u"PENDENTE RH"_s}));
    const QStringList oferecidas = sheet->lista()->acoesMostradas(1);
    EXPECT_TRUE(oferecidas.contains(u"Reativar batida"_s));
    EXPECT_TRUE(oferecidas.contains(u"Confirmar invalidacao"_s));
    EXPECT_FALSE(oferecidas.contains(u"Invalidar batida"_s));
    // The action's text and its clickable area are asked for separately, so both have to follow
    // the new status.
    EXPECT_TRUE(sheet->lista()->retanguloAcao(1, PontoRegistroAcao::reativar).has_value());
}
