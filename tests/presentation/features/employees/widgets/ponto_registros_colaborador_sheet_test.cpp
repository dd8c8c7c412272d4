/*
 * Exercises the sheet that lists one employee's punches, first through its two pure helpers
 * (sorting and filtering, then the period label) and then through the real widget opened in a
 * window. The fixture opens the sheet, keeps its coroutine in a member and waits until loading
 * ends, so a test may read rows and labels as soon as abrir returns. Replies must be registered on
 * the service and any fake clock installed before that call, because opening the sheet already
 * sends the first requests. Routes left open are closed in TearDown.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/employees/widgets/ponto_registros_colaborador_sheet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSheetRegistrosPath = u"/api/ponto/registros"_s;
const QString kSheetEscalaPath = u"/api/ponto/escala"_s;

// The default CPF is the reference of the employee these tests open, so a punch belongs to
// somebody else only where a third argument is given.
QJsonObject sheetBatida(qint64 id, const QString &dataHora, const QString &cpf = u"52998224725"_s) {
    return QJsonObject{{u"id"_s, id}, {u"data_hora"_s, dataHora}, {u"cpf_ponto"_s, cpf}};
}

// Input order is kept, so comparing the returned list checks the sorting as well as which punches
// are present.
QList<qint64> sheetIds(const QList<QJsonObject> &registros) {
    QList<qint64> lista;
    for (const QJsonObject &r : registros) {
        lista.append(r.value(u"id"_s).toInteger());
    }
    return lista;
}

// The end is the last second of the closing day, so a single day runs from 00:00:00 to 23:59:59,
// the same bounds the sheet sends in its query.
PontoPeriodoRange sheetPeriodo(QDate inicio, QDate fim) {
    return {QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59, 59))};
}

}  // namespace

// Newest first, unreadable times last; without a code only the punches of
// the employee's reference stay.
TEST(PontoRegistrosColaboradorOrdemTest, NewestFirstUnreadableLastAndOnlyTheEmployeesWithoutACode) {
    // Punches 2 and 5 have no readable time, one a word and the other an empty string. Punch 4
    // alone carries another CPF, and 6 is from the day before.
    const QList<QJsonObject> registros{
        sheetBatida(1, u"2025-03-07 08:00:00"_s), sheetBatida(2, u"ontem"_s),
        sheetBatida(3, u"2025-03-07 12:01:00"_s), sheetBatida(4, u"2025-03-07 09:00:00"_s, u"11144477735"_s),
        sheetBatida(5, QString()),               sheetBatida(6, u"2025-03-06 18:00:00"_s)};

    // With a code the list is not filtered by CPF, so punch 4 stays: 12:01, 09:00 and 08:00 on the
    // 7th, then 18:00 on the 6th. The unreadable 2 and 5 follow in the order they came in.
    PontoColaboradorOpcao comCodigo{.ref = u"52998224725"_s, .nome = u"Ana"_s, .codigo = 7};
    EXPECT_EQ(sheetIds(registrosDoColaboradorOrdenados(registros, comCodigo)), (QList<qint64>{3, 4, 1, 6, 2, 5}));

    // No code leaves only the CPF to tell the employee by, so punch 4 drops out and the rest keep
    // their order.
    PontoColaboradorOpcao semCodigo{.ref = u"52998224725"_s, .nome = u"Ana"_s};
    EXPECT_EQ(sheetIds(registrosDoColaboradorOrdenados(registros, semCodigo)), (QList<qint64>{3, 1, 6, 2, 5}));
}

TEST(PontoRegistrosColaboradorOrdemTest, ThePeriodLabelSaysTodayOnlyForTheUnpickedToday) {
    const QDate hoje(2025, 3, 7);
    struct Case {
        const char *name;
        PontoPeriodoRange intervalo;
        bool personalizado;
        QString rotulo;
    };
    // The first two cases share the same interval and differ only in the picked flag, so the flag
    // decides whether "Hoje" is written. A range within one day shows one date, a longer one shows
    // both.
    const Case cases[] = {
        {"today, not picked", sheetPeriodo(hoje, hoje), false, u"Hoje \u00B7 07/03/2025"_s},
        {"today picked", sheetPeriodo(hoje, hoje), true, u"07/03/2025"_s},
        {"another day picked", sheetPeriodo(QDate(2025, 2, 3), QDate(2025, 2, 3)), true, u"03/02/2025"_s},
        {"a longer range", sheetPeriodo(QDate(2025, 2, 3), QDate(2025, 2, 9)), true, u"03/02/2025 - 09/02/2025"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rotuloPeriodoRegistros(c.intervalo, c.personalizado, hoje), c.rotulo) << c.name;
    }
}

namespace {

// Holds the window the sheet opens over, the running coroutine and two counters that the row
// builder fills in.
class PontoRegistrosColaboradorSheetTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed ASSERT only returns from the function it is in, so the base set-up is wrapped
        // to stop this one too.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        window.resize(1024, 768);
        window.show();
        // The tests click through the window and ask whether labels are visible, and both need the
        // window really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // Closing the routes ends the sheet, and pumping events lets the waiting coroutine run on
        // while the window and the other members still exist.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // Returns nullptr when no route appears or when loading does not end in time, so callers must
    // assert the result before using it.
    PontoRegistrosColaboradorSheet *abrir(PontoColaboradorOpcao colaborador) {
        PontoRegistroRowBuilder linha = [this](const QJsonObject &registro,
                                               const QHash<qint64, BatidaClassificada> &classificacao,
                                               const QHash<qint64, PontoRegistroMetadados> &,
                                               const QHash<qint64, DesvioBatida> &) -> QWidget * {
            // This counter adds up over every load, while classificadas holds only the size passed
            // with the latest row.
            ++linhasFeitas;
            classificadas = classificacao.size();
            auto *label = new QLabel(u"batida "_s + QString::number(registro.value(u"id"_s).toInteger()));
            label->setObjectName(u"linhaBatida"_s);
            return label;
        };
        // The task is stored because the sheet is still open when abrir returns.
        abrindo.emplace(mostrarRegistrosColaboradorPonto(linha, std::move(colaborador), &window, SalesLocalDataSource(),
                                                         PontoJornadaConfig::padraoSemanal()));
        if (!waitUntil([] { return !visibleRoutes().isEmpty(); })) {
            return nullptr;
        }
        route = visibleRoutes().last();
        auto *sheet = route->findChild<PontoRegistrosColaboradorSheet *>();
        if (!sheet || !waitUntil([sheet] { return !sheet->isLoading(); })) {
            return nullptr;
        }
        return sheet;
    }

    QWidget window;
    std::optional<QCoro::Task<>> abrindo;
    QPointer<QuarvDialogRoute> route;
    int linhasFeitas = 0;
    qsizetype classificadas = 0;
};

}  // namespace

// Today's punches of the employee's code, newest first, each row from the
// caller's builder; a picked day loads that day, and the schedule is read
// only once.
TEST_F(PontoRegistrosColaboradorSheetTest, ListsTodaysPunchesNewestFirstAndReloadsForAPickedDay) {
    // The time is fixed before the sheet opens, since that is when it works out today. Locals are
    // destroyed in reverse order, so the installation is undone before the clock it points to goes
    // away.
    FakeClock clock(QDateTime(QDate(2025, 3, 7), QTime(15, 0)));
    ScopedClock installed(&clock);
    // The scripted picker stands in for the real one: it answers with its date field and records
    // the range it was offered.
    auto &datas = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    service.on(u"GET"_s, kSheetRegistrosPath,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{sheetBatida(1, u"2025-03-07 08:00:00"_s),
                                                                   sheetBatida(2, u"??"_s),
                                                                   sheetBatida(3, u"2025-03-07 12:00:00"_s)}}}));

    PontoRegistrosColaboradorSheet *sheet =
        abrir({.ref = u"52998224725"_s, .nome = u"Ana Souza"_s, .codigo = 7});
    ASSERT_TRUE(sheet);
    const RecordedRequest pedido = service.lastRequest(u"GET"_s, kSheetRegistrosPath);
    // Fully decoded, so that the space and the colons of the time compare as plain text.
    EXPECT_EQ(pedido.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-07 00:00:00"_s);
    EXPECT_EQ(pedido.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-07 23:59:59"_s);
    EXPECT_EQ(pedido.query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(pedido.query.queryItemValue(u"codigo_funcionario"_s), u"7"_s);
    EXPECT_EQ(service.count(u"GET"_s, kSheetEscalaPath), 1);
    // No stored schedule: the company's week stands in.
    ASSERT_TRUE(sheet->escala().has_value());
    EXPECT_EQ(sheet->escala()->nome, std::optional<QString>(u"Padrao seg-sex"_s));

    EXPECT_EQ(sheetIds(sheet->registros()), (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(linhasFeitas, 3);
    EXPECT_EQ(classificadas, 2);  // the unreadable punch has no type
    EXPECT_EQ(route->findChild<QLabel *>(u"pontoRegistrosPeriodo"_s)->text(), u"Hoje \u00B7 07/03/2025"_s);
    EXPECT_EQ(route->findChild<QLabel *>(u"pontoRegistrosContagem"_s)->text(), u"3 registro(s)"_s);
    EXPECT_EQ(route->findChild<QLabel *>(u"pontoRegistrosCpf"_s)->text(), u"529.982.247-25"_s);

    // The date has to be set before the click, because the click is what asks the picker.
    datas.date = QDate(2025, 3, 3);
    service.on(u"GET"_s, kSheetRegistrosPath, FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    auto *botao = route->findChild<QPushButton *>(u"pontoRegistrosSelecionarPeriodo"_s);
    ASSERT_TRUE(botao);
    clickThroughWindow(botao);
    // Both conditions are needed: the count reaches 2 while the reply may still be on its way, and
    // isLoading is also false before the click has taken effect.
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kSheetRegistrosPath) == 2 && !sheet->isLoading(); }));
    // The last day offered is the one after the clock's today, 8 March for 7 March.
    EXPECT_EQ(datas.offered.second, QDate(2025, 3, 8));
    const RecordedRequest outro = service.lastRequest(u"GET"_s, kSheetRegistrosPath);
    EXPECT_EQ(outro.query.queryItemValue(u"data_inicio"_s, QUrl::FullyDecoded), u"2025-03-03 00:00:00"_s);
    EXPECT_EQ(outro.query.queryItemValue(u"data_fim"_s, QUrl::FullyDecoded), u"2025-03-03 23:59:59"_s);
    // Still one after two loads of punches: the schedule read at opening is reused.
    EXPECT_EQ(service.count(u"GET"_s, kSheetEscalaPath), 1);
    EXPECT_EQ(route->findChild<QLabel *>(u"pontoRegistrosPeriodo"_s)->text(), u"03/03/2025"_s);
    auto *vazio = route->findChild<QLabel *>(u"pontoRegistrosVazio"_s);
    ASSERT_TRUE(vazio);
    EXPECT_TRUE(vazio->isVisible());
    EXPECT_EQ(vazio->text(), u"Nenhum registro no periodo selecionado."_s);
}

// Without a code the service is asked for everybody's punches and only the
// employee's are listed; a failed fetch shows the empty state.
TEST_F(PontoRegistrosColaboradorSheetTest, WithoutACodeEverybodysPunchesAreFilteredAndAFailureListsNothing) {
    // No fake clock is needed here, as the reply is the same whatever day is asked for and no
    // check looks at the period.
    service.on(u"GET"_s, kSheetRegistrosPath,
               FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{sheetBatida(1, u"2025-03-07 08:00:00"_s),
                                                                   sheetBatida(2, u"2025-03-07 08:05:00"_s,
                                                                          u"11144477735"_s)}}}));
    PontoRegistrosColaboradorSheet *sheet = abrir({.ref = u"52998224725"_s, .nome = u"Ana Souza"_s});
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(service.lastRequest(u"GET"_s, kSheetRegistrosPath).query.hasQueryItem(u"codigo_funcionario"_s));
    // A schedule is requested by employee code, so without one no request goes out.
    EXPECT_EQ(service.count(u"GET"_s, kSheetEscalaPath), 0);
    EXPECT_EQ(sheetIds(sheet->registros()), (QList<qint64>{1}));

    // The sheet lists punch 1 at this point, so an empty list afterwards shows that a failed load
    // clears the old rows.
    service.on(u"GET"_s, kSheetRegistrosPath, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 500));
    runTask(sheet->carregarRegistros());
    EXPECT_TRUE(sheet->registros().isEmpty());
    EXPECT_TRUE(route->findChild<QLabel *>(u"pontoRegistrosVazio"_s)->isVisible());
}
