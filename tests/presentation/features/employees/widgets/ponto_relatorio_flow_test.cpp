/*
 * Runs the whole path from the time clock tab to the PDF preview of the time report: the warning
 * for a cut period, the check for active punches, the employee picker, the schedule request and
 * the preview. A test builds a context, starts the flow as a coroutine held by the fixture, and
 * answers whatever dialogs come up. The count of schedule requests tells how far a flow got, since
 * one that stops early must not have sent any. Report contents are checked by turning the
 * previewed PDF into text, and those tests are skipped where pdftotext is not installed.
 */
#include "presentation/features/employees/employees_test_fixture.h"

#include "async_helpers.h"
#include "feedback_recorder.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "widget_helpers.h"

#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "presentation/features/employees/widgets/ponto_relatorio_flow.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kRelatorioEscalaPath = u"/api/ponto/escala"_s;

// The day is fixed to the one day the context's period covers, so only the time varies. Punches
// are active unless a status is given.
QJsonObject fluxoBatida(qint64 id, qint64 codigo, const QString &cpf, const QString &hora,
                        const QString &status = u"ATIVO"_s) {
    return QJsonObject{{u"id"_s, id},
                       {u"codigo_funcionario"_s, codigo},
                       {u"cpf_ponto"_s, cpf},
                       {u"data_hora"_s, u"2025-03-07 "_s + hora},
                       {u"status"_s, status}};
}

const PontoColaboradorOpcao kFluxoAna{.ref = u"52998224725"_s, .nome = u"Ana Souza"_s, .codigo = 7};
const PontoColaboradorOpcao kFluxoBruno{.ref = u"11144477735"_s, .nome = u"Bruno Lima"_s, .codigo = 8};
const PontoColaboradorOpcao kFluxoCarla{.ref = u"39053344705"_s, .nome = u"Carla Dias"_s, .codigo = 9};

// Ana's four punches, Bruno's two, and Carla's one invalidated.
QList<QJsonObject> fluxoRegistros() {
    return {fluxoBatida(1, 7, u"52998224725"_s, u"08:00:00"_s), fluxoBatida(2, 7, u"52998224725"_s, u"12:00:00"_s),
            fluxoBatida(3, 7, u"52998224725"_s, u"13:00:00"_s), fluxoBatida(4, 7, u"52998224725"_s, u"17:00:00"_s),
            fluxoBatida(5, 8, u"11144477735"_s, u"09:00:00"_s), fluxoBatida(6, 8, u"11144477735"_s, u"15:00:00"_s),
            fluxoBatida(7, 9, u"39053344705"_s, u"08:30:00"_s, u"INVALIDADO"_s)};
}

// Keeps the tab, its window and the running flow together, and finds the preview and the picker by
// searching the widgets on screen.
class PontoRelatorioFlowTest : public EmployeesTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EmployeesTestFixture::SetUp());
        // The tab is handed to the RoutedWindow and watched through a QPointer, which turns null
        // if the widget is deleted.
        tab = new QWidget;
        tab->setObjectName(u"controlePontoTabDeTeste"_s);
        window = std::make_unique<RoutedWindow>(tab);
        ASSERT_NO_FATAL_FAILURE(showWindow(*window));
        ASSERT_TRUE(pdfFolder.isValid());
    }

    void TearDown() override {
        // A flow that reached the preview ends once the preview is closed, so that is done first.
        // The wait at the end lets the coroutine finish while the tab and window it uses still
        // exist.
        if (PdfPreviewScreen *screen = preview()) {
            screen->closeScreen();
        }
        EmployeesTestFixture::TearDown();
        if (running) {
            waitUntil([this] { return running->isReady(); });
        }
    }

    // All three employees are offered, Carla included, though her only punch is invalidated.
    // Leaving her out is up to the flow. The punches default to the shared set, and a test may
    // pass its own.
    PontoRelatorioContexto contexto(std::optional<PontoColaboradorOpcao> selecionado,
                                    QList<QJsonObject> registros = fluxoRegistros()) const {
        return {.tab = tab,
                .client = SalesLocalDataSource(),
                .periodo = {QDateTime(QDate(2025, 3, 7), QTime(0, 0)), QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59))},
                .jornada = PontoJornadaConfig::padraoSemanal(),
                .registros = std::move(registros),
                .opcoes = {kFluxoAna, kFluxoBruno, kFluxoCarla},
                .selecionado = std::move(selecionado)};
    }

    // Replaces the previous task, so tests that print twice first wait for the earlier flow to be
    // ready.
    void imprimir(PontoRelatorioContexto ctx) { running.emplace(imprimirRelatorioPonto(std::move(ctx))); }

    // Looks through every widget of the application and takes only a visible screen, so one
    // already closed but not yet deleted does not count. Returns nullptr when there is none.
    static PdfPreviewScreen *preview() {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *screen = qobject_cast<PdfPreviewScreen *>(widget); screen && screen->isVisible()) {
                return screen;
            }
        }
        return nullptr;
    }

    // The text of the PDF the preview shows, once it is laid out.
    QString previewText() {
        PdfPreviewScreen *screen = nullptr;
        // A visible screen may not have its document yet, so the wait also asks for PDF bytes. The
        // lambda stores the screen it found in the outer variable, which is used after the wait.
        if (!waitUntil([&] { return (screen = preview()) != nullptr && !screen->currentPdf().isEmpty(); })) {
            return {};
        }
        // The text tool works on a file, so the bytes are first written to the temporary folder. A
        // failed conversion gives an empty string, as does a preview that never appears, and then
        // the checks for expected names fail.
        const QString path = PdfTools::writeFile(pdfFolder.path(), u"ponto.pdf"_s, screen->currentPdf());
        return PdfTools::text(path).value_or(QString());
    }

    // Recognises the picker by its widget type, so other open dialogs are not mistaken for it.
    bool pickerShown() const {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (route->findChild<PontoRelatorioColaboradoresDialog *>()) {
                return true;
            }
        }
        return false;
    }

    QPointer<QWidget> tab;
    std::unique_ptr<RoutedWindow> window;
    std::optional<QCoro::Task<>> running;
    // Removes its folder and the written PDF when the fixture is destroyed.
    QTemporaryDir pdfFolder;
};

}  // namespace

// The tab's employee goes alone, without the picker: the preview is the
// time report holding that employee, whose schedule was asked.
TEST_F(PontoRelatorioFlowTest, WithAnEmployeeChosenThePreviewHoldsThatEmployeeAlone) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    imprimir(contexto(kFluxoAna));
    ASSERT_TRUE(waitUntil([] { return preview() != nullptr; }));
    // Nobody answered a picker in this test, so a preview on screen also means the flow did not
    // wait for one.
    EXPECT_FALSE(pickerShown());
    auto *titulo = preview()->findChild<QLabel *>(u"pdfPreviewTitle"_s);
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->toolTip(), u"Relatorio de Ponto"_s);
    const QString texto = previewText();
    EXPECT_TRUE(texto.contains(u"Ana Souza"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"07/03/2025"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Bruno Lima"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Carla Dias"_s)) << texto.toStdString();
    // The schedule is asked by the employee's code, 7 for Ana.
    EXPECT_EQ(service.lastRequest(u"GET"_s, kRelatorioEscalaPath).query.queryItemValue(u"codigo_funcionario"_s),
              u"7"_s);

    // The flow stays pending while the preview is open and becomes ready after it closes.
    preview()->closeScreen();
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
}

// Without a choice in the tab the picker offers the employees with an active
// punch (not Carla); unmarked, then Bruno alone ticked, the PDF holds Bruno.
TEST_F(PontoRelatorioFlowTest, ThePickerOffersTheEmployeesWithActivePunchesAndItsChoiceIsTheReport) {
    if (!PdfTools::available(u"pdftotext"_s)) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    imprimir(contexto(std::nullopt));
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Colaboradores no relatorio"_s);
    ASSERT_TRUE(route);
    auto *seletor = route->findChild<PontoRelatorioColaboradoresDialog *>();
    ASSERT_TRUE(seletor);
    // Two rows from three options: Ana and Bruno have active punches, and Carla's single one is
    // invalidated.
    ASSERT_EQ(seletor->lista()->count(), 2);
    EXPECT_TRUE(seletor->lista()->item(0)->text().startsWith(u"Ana Souza"_s));
    EXPECT_TRUE(seletor->lista()->item(1)->text().startsWith(u"Bruno Lima"_s));

    clickThroughWindow(findButton(route, u"Desmarcar todos"_s));
    // The unmarking must have taken effect before the row is clicked. Rows toggle, so a click on a
    // row still ticked would remove Bruno instead of choosing him.
    ASSERT_TRUE(waitUntil([&] { return !findButton(route, u"Gerar PDF"_s)->isEnabled(); }));
    clickListRow(seletor->lista(), 1);
    ASSERT_TRUE(waitUntil([&] { return findButton(route, u"Gerar PDF"_s)->isEnabled(); }));
    clickThroughWindow(findButton(route, u"Gerar PDF"_s));

    const QString texto = previewText();
    EXPECT_TRUE(texto.contains(u"Bruno Lima"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Ana Souza"_s)) << texto.toStdString();
}

// No active punch loaded: only the message, with or without an employee
// chosen; neither the picker nor the preview opens.
TEST_F(PontoRelatorioFlowTest, WithoutAnActivePunchOnlyTheMessageShows) {
    QList<QJsonObject> invalidadas;
    // Taken by value, because each punch is changed before it goes into the new list.
    for (QJsonObject registro : fluxoRegistros()) {
        registro.insert(u"status"_s, u"INVALIDADO"_s);
        invalidadas.append(registro);
    }
    // The check for active punches applies on both paths, whether the picker would come next or
    // the tab's employee would go straight to the report.
    const std::optional<PontoColaboradorOpcao> escolhas[] = {std::nullopt, kFluxoAna};
    for (const std::optional<PontoColaboradorOpcao> &escolha : escolhas) {
        imprimir(contexto(escolha, invalidadas));
        ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
        EXPECT_TRUE(waitForSnack(u"Nenhuma batida ativa no periodo para gerar relatorio."_s));
        EXPECT_FALSE(pickerShown());
        EXPECT_FALSE(preview());
    }
    // Counted over both rounds: neither got as far as asking for a schedule.
    EXPECT_EQ(service.count(u"GET"_s, kRelatorioEscalaPath), 0);
}

// A cut period asks first: "Cancelar" stops before anything else,
// "Continuar" goes on to the report.
TEST_F(PontoRelatorioFlowTest, ACutPeriodAsksFirstAndOnlyContinueGoesOn) {
    // Bruno is already chosen, so after the warning no picker stands between "Continuar" and the
    // preview.
    PontoRelatorioContexto cortado = contexto(kFluxoBruno);
    cortado.periodoCortado = true;
    // The message also serves to find the dialog in answerRoute, so it must match the flow's
    // wording exactly.
    const QString aviso = u"Periodo com muitos registros: a lista, os totais e o relatorio podem estar incompletos. "
                          u"Escolha um periodo menor."_s;

    // The context is passed as a copy, so the same one can start the second run below.
    imprimir(cortado);
    ASSERT_NO_FATAL_FAILURE(answerRoute(aviso, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
    EXPECT_FALSE(preview());
    // After "Cancelar" the flow is over without a single schedule request, so the request checked
    // further down comes from the second run.
    EXPECT_EQ(service.count(u"GET"_s, kRelatorioEscalaPath), 0);

    imprimir(cortado);
    ASSERT_NO_FATAL_FAILURE(answerRoute(aviso, u"Continuar"_s));
    ASSERT_TRUE(waitUntil([] { return preview() != nullptr; }));
    EXPECT_EQ(service.lastRequest(u"GET"_s, kRelatorioEscalaPath).query.queryItemValue(u"codigo_funcionario"_s),
              u"8"_s);
}

// A tab hidden while the picker is open ends the flow without a preview.
TEST_F(PontoRelatorioFlowTest, ATabNoLongerOnScreenStopsTheFlow) {
    imprimir(contexto(std::nullopt));
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Colaboradores no relatorio"_s);
    ASSERT_TRUE(route);
    // The tab is hidden before the picker is answered. Both employees are still ticked and the
    // answer is a valid choice, so the hidden tab is the only reason left for the flow to stop.
    tab->hide();
    clickThroughWindow(findButton(route, u"Gerar PDF"_s));
    // Ready without any preview being closed, which shows that the flow returned by itself.
    ASSERT_TRUE(waitUntil([this] { return running->isReady(); }));
    EXPECT_FALSE(preview());
    EXPECT_EQ(service.count(u"GET"_s, kRelatorioEscalaPath), 0);
}
