// The painted punch list: clicks on the action icons reach the tab with the
// punch, badges explain themselves on hover, the layout follows the window,
// and a reload keeps the reader's place.
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_registro_row.h"

#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// A punch as the service would send it. The CPF is bare digits, so a test can see that the list
// formats it.
QJsonObject rowBatida(qint64 id, const QString &dataHora = u"2025-03-07 08:17:00"_s) {
    return QJsonObject{{u"id"_s, id}, {u"data_hora"_s, dataHora}, {u"nome_funcionario"_s, u"Ana Souza"_s},
                       {u"cpf_ponto"_s, u"12345678901"_s}};
}

// Shows the list in a window 700 wide, where it starts in the compact layout; the tests change the
// width to reach the others.
class PontoRegistroRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        // The window owns the list through its parent, so the plain pointer needs no delete.
        lista = new PontoRegistrosListView(&window);
        layout->addWidget(lista);
        window.resize(700, 520);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The tooltip is shared by the whole application, so one left showing could be read by the
    // next test.
    void TearDown() override { QToolTip::hideText(); }

    // A press and release at a point of the list, given to its window.
    void clicar(const QPoint &noViewport) {
        // The icons are painted, not widgets, so a click can only be aimed at a point, here turned
        // from the viewport's coordinates into the window's.
        const QPoint at = lista->viewport()->mapTo(&window, noViewport);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Only the width changes. Waits until the window has it, as a resize may take effect later.
    void redimensionar(int largura) {
        window.resize(largura, 520);
        ASSERT_TRUE(waitUntil([&] { return window.width() == largura; }));
    }

    QWidget window;
    PontoRegistrosListView *lista = nullptr;
};

}  // namespace

TEST_F(PontoRegistroRowTest, ClickingAnActionIconGivesTheActionWithThePunch) {
    // Both maps are keyed by the punch's id, not by its row: id 2 is in row 1.
    PontoRegistroLinhaContexto ctx;
    ctx.metadados.insert(2, PontoRegistroMetadados{PontoModoIdentificacao::facial, true, std::nullopt});
    ctx.classificacao.insert(2, BatidaClassificada{QDateTime(QDate(2025, 3, 7), QTime(8, 18)), TipoBatidaPonto::entrada});
    lista->setRegistros({rowBatida(1), rowBatida(2, u"2025-03-07 08:18:00"_s)}, ctx);
    QSignalSpy acoes(lista, &PontoRegistrosListView::acaoAcionada);
    ASSERT_EQ(lista->modo(), PontoRegistroRowDelegate::Modo::compacto);

    // Asked by row, counted from 0; there is no rectangle when the row does not show that action,
    // hence the check before use.
    const std::optional<QRect> historico = lista->retanguloAcao(0, PontoRegistroAcao::historico);
    const std::optional<QRect> invalidar = lista->retanguloAcao(1, PontoRegistroAcao::invalidar);
    ASSERT_TRUE(historico && invalidar);
    clicar(historico->center());
    ASSERT_TRUE(waitUntil([&] { return acoes.count() == 1; }));
    // The signal carries the action, the punch's id, its day and time as text and, fourth, the
    // category to suggest.
    EXPECT_EQ(acoes.at(0).at(0).value<PontoRegistroAcao>(), PontoRegistroAcao::historico);
    EXPECT_EQ(acoes.at(0).at(1).toLongLong(), 1);
    EXPECT_EQ(acoes.at(0).at(2).toString(), u"07/03/2025 08:17"_s);

    clicar(invalidar->center());
    ASSERT_TRUE(waitUntil([&] { return acoes.count() == 2; }));
    EXPECT_EQ(acoes.at(1).at(0).value<PontoRegistroAcao>(), PontoRegistroAcao::invalidar);
    EXPECT_EQ(acoes.at(1).at(1).toLongLong(), 2);
    // The second punch, a minute after the first, comes with `duplicata` as the suggested
    // category.
    EXPECT_EQ(acoes.at(1).at(3).value<PontoCategoriaInvalidacao>(), PontoCategoriaInvalidacao::duplicata);

    // The row's text, or a press on an icon released off it, is no action.
    clicar(QPoint(30, historico->center().y()));
    // Press on the icon, release at x = 30 of the same row: an action needs both on its icon.
    const QPoint pressAt = lista->viewport()->mapTo(&window, invalidar->center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, pressAt);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        lista->viewport()->mapTo(&window, QPoint(30, invalidar->center().y())));
    // Nothing is expected to happen, so the queued events are run first; otherwise a late signal
    // would go unseen.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(acoes.count(), 2);
}

TEST_F(PontoRegistroRowTest, BadgesAndIconsTellWhatTheyAreOnHover) {
    PontoRegistroLinhaContexto ctx;
    ctx.classificacao.insert(1, BatidaClassificada{QDateTime(QDate(2025, 3, 7), QTime(8, 17)), TipoBatidaPonto::extra});
    lista->setRegistros({rowBatida(1)}, ctx);
    const std::optional<QRect> badge = lista->retanguloBadge(0, PontoBadgeTipo::extra);
    const std::optional<QRect> icone = lista->retanguloAcao(0, PontoRegistroAcao::invalidar);
    ASSERT_TRUE(badge && icone);

    // Sends the help event straight to the viewport instead of waiting for the hover delay. The
    // old text is hidden first, so what is read belongs to this rectangle.
    auto dicaEm = [&](const QRect &rect) {
        QToolTip::hideText();
        QWidget *viewport = lista->viewport();
        QHelpEvent ajuda(QEvent::ToolTip, rect.center(), viewport->mapToGlobal(rect.center()));
        QApplication::sendEvent(viewport, &ajuda);
        return QToolTip::text();
    };
    EXPECT_EQ(dicaEm(*badge), u"Batida alem da sequencia esperada (entrada/intervalo/saida). Nao e hora extra."_s);
    EXPECT_EQ(dicaEm(*icone), u"Invalidar batida"_s);
}

TEST_F(PontoRegistroRowTest, TheLayoutFollowsTheWindowAndTheEmployeeDetail) {
    // No punches have been given yet, so the label for an empty list stands in for the rows.
    EXPECT_TRUE(lista->mostraVazio());
    EXPECT_TRUE(lista->rotuloVazio()->isVisible());
    EXPECT_EQ(lista->rotuloVazio()->text(), u"Nenhum registro no periodo selecionado."_s);

    PontoRegistroLinhaContexto ctx;
    lista->setRegistros({rowBatida(1)}, ctx);
    EXPECT_FALSE(lista->rotuloVazio()->isVisible());
    EXPECT_EQ(lista->modo(), PontoRegistroRowDelegate::Modo::compacto);
    // In the compact layout name, CPF and time form one text, with 12345678901 written as
    // 123.456.789-01.
    EXPECT_EQ(lista->textosMostrados(0).first(), u"Ana Souza \u00B7 123.456.789-01 \u00B7 07/03/2025 08:17"_s);

    // The same punch is not given again: the narrower window alone turns the line into a card with
    // three texts.
    ASSERT_NO_FATAL_FAILURE(redimensionar(500));
    ASSERT_TRUE(waitUntil([&] { return lista->modo() == PontoRegistroRowDelegate::Modo::cartao; }));
    EXPECT_EQ(lista->textosMostrados(0), (QStringList{u"Ana Souza"_s, u"123.456.789-01"_s, u"07/03/2025 08:17"_s}));

    // The list of one employee: cards with the time, or the date alone on a
    // wide window.
    ctx.detalheColaborador = true;
    // 700 wide gave the compact layout above, so the cards that follow come from the context and
    // not from the width.
    ctx.exibirIdentidadeColaborador = false;
    ASSERT_NO_FATAL_FAILURE(redimensionar(700));
    lista->setRegistros({rowBatida(1)}, ctx);
    ASSERT_TRUE(waitUntil([&] { return lista->modo() == PontoRegistroRowDelegate::Modo::cartao; }));
    EXPECT_EQ(lista->textosMostrados(0), (QStringList{u"08:17"_s, u"07/03/2025"_s}));
    ASSERT_NO_FATAL_FAILURE(redimensionar(1100));
    // The layout is a card before and after this resize, so the wait is on the texts: time and
    // date, two at 700, become one at 1100.
    ASSERT_TRUE(waitUntil([&] { return lista->textosMostrados(0) == QStringList{u"07/03/2025 08:17"_s}; }));
    EXPECT_EQ(lista->modo(), PontoRegistroRowDelegate::Modo::cartao);
}

// Gives the list the same ids twice with one punch changed, which must update that row without
// moving the scroll bar.
TEST_F(PontoRegistroRowTest, AReloadOfTheSamePunchesKeepsThePlaceAndRepaintsTheChangedOne) {
    QList<QJsonObject> registros;
    // One punch a minute from 06:01 to 08:00, far more than a window 520 high can show.
    for (int i = 1; i <= 120; ++i) {
        registros.append(rowBatida(i, QDateTime(QDate(2025, 3, 7), QTime(6, 0)).addSecs(i * 60).toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    }
    lista->setRegistros(registros, {});
    // The scroll range exists only once the rows are laid out; until then the middle would be 0.
    ASSERT_TRUE(waitUntil([&] { return lista->verticalScrollBar()->maximum() > 0; }));
    const int meio = lista->verticalScrollBar()->maximum() / 2;
    lista->verticalScrollBar()->setValue(meio);
    // Takes the row in the middle of the viewport, so the changed punch is one in view. indexAt
    // gives -1 where there is no row, which the next check rejects along with row 0.
    const int linha = lista->indexAt(QPoint(10, lista->viewport()->height() / 2)).row();
    ASSERT_GT(linha, 0);

    registros[linha].insert(u"status"_s, u"INVALIDADO"_s);
    lista->setRegistros(registros, {});
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(lista->verticalScrollBar()->value(), meio);
    // value(0) gives an empty text when there is no badge, so a missing one fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(lista->badgesMostrados(linha).value(0), u"INVALIDADA"_s);
    // An invalidated punch keeps its history and offers reactivation in place of invalidation.
    EXPECT_EQ(lista->acoesMostradas(linha), (QStringList{u"Historico da batida"_s, u"Reativar batida"_s}));
}
