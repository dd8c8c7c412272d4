// The administration's audit list: the time from the service's answer of 100
// records (already received) to the list built and the window painted with
// its cards. Target: under 16 ms.
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/administracao/controller/audit_log_controller.h"
#include "presentation/features/administracao/view/audit_log_tab.h"
#include "presentation/features/administracao/widgets/audit_record_card.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Length of each answer and the figure reported as "records". It has to stay at 1000 or below,
// because ids are built as round * 1000 + i and the pages of neighbouring rounds would otherwise
// share ids.
constexpr int kRecords = 100;

// A page as the service answers it: orders created with their lines, client
// and price changes, cash-desk payments.
QJsonObject answer(int round) {
    QJsonArray itens;
    for (int i = 0; i < kRecords; ++i) {
        const int id = round * 1000 + i;
        // The action repeats every 3 records and the table every 4, so the pairs only repeat after
        // 12: record 0 is an INSERT in pedidos, record 4 an UPDATE in pedidos.
        QJsonObject record{{"acao", i % 3 == 0 ? "INSERT" : "UPDATE"},
                           {"registroId", id},
                           {"dataHora", "2026-03-10T14:05:00"},
                           {"usuarioNome", QStringLiteral("Operador %1").arg(i % 7)}};
        switch (i % 4) {
        case 0:
            record.insert(QStringLiteral("tabela"), QStringLiteral("pedidos"));
            // The second line of the order has neither valor nor total, so the page also holds
            // lines with missing amounts.
            record.insert(QStringLiteral("dadosNovos"),
                          QJsonObject{{"evento", "criacao_pedido"},
                                      {"orderNumber", id},
                                      {"total", 150.5 + i},
                                      {"itens", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantidade", 12.5},
                                                                       {"valor", 30}, {"total", 375}},
                                                           QJsonObject{{"material", "Alumínio"}, {"quantidade", 4}}}}});
            break;
        case 1:
            record.insert(QStringLiteral("tabela"), QStringLiteral("clientes"));
            record.insert(QStringLiteral("motivo"), QStringLiteral("Atualização cadastral"));
            break;
        case 2:
            record.insert(QStringLiteral("tabela"), QStringLiteral("pagamentos"));
            record.insert(QStringLiteral("dadosNovos"), QJsonObject{{"evento", "pagamento_caixa_compra"},
                                                                   {"orderNumber", id},
                                                                   {"valorFinal", 99.9}});
            break;
        default:
            record.insert(QStringLiteral("tabela"), QStringLiteral("precos_materiais"));
            record.insert(QStringLiteral("descricao"), QStringLiteral("Preço do cobre passou de R$ 30,00 para R$ 31,50"));
            break;
        }
        itens.append(record);
    }
    // The total is larger than the 100 records sent, as for a page of a longer list.
    return QJsonObject{{"itens", itens}, {"total", 250}, {"tabelaDisponivel", true}, {"somenteLeitura", true}};
}

struct AuditWindow {
    // Declared first, so the temporary home exists before the controller and goes away last, after
    // the destructor's body has run.
    qv::test::TempHome home;
    std::unique_ptr<qv::AuditLogController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child; the pointer is dead once the window is reset.
    qv::AuditLogTab *tab = nullptr;

    AuditWindow() {
        controller = std::make_unique<qv::AuditLogController>(qv::SalesLocalDataSource(), [] { return true; });
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        tab = new qv::AuditLogTab(controller.get(), window.get());
        layout->addWidget(tab);
        window->resize(1280, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    // The tab was given the raw controller pointer, so the window goes first and the controller
    // after it. The root scope is reset last, when neither of them is left.
    ~AuditWindow() {
        window.reset();
        controller.reset();
        qv::AppScope::resetRoot();
    }
};

// One answer applied, the cards built and laid out, the window painted.
void BM_AuditAnswerToListedCards(benchmark::State &state) {
    AuditWindow audit;
    // Both pages are made before the loop, so building JSON is not timed. Taking them in turn
    // gives each round ids other than those already listed.
    const QJsonObject answers[2] = {answer(1), answer(2)};
    int round = 0;
    for (auto _ : state) {
        audit.controller->aplicarResposta(answers[round++ % 2]);
        // repaint() paints before it returns, while update() would only post an event that this
        // loop does not process within the timed part.
        audit.window->repaint();
        benchmark::DoNotOptimize(audit.tab->cards().size());
        state.PauseTiming();
        // No event loop runs between rounds, so objects released with deleteLater() would pile up.
        // They are freed here with the clock stopped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
    state.counters["cards"] = static_cast<double>(audit.tab->cards().size());
}
BENCHMARK(BM_AuditAnswerToListedCards)->Unit(benchmark::kMillisecond);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; the benchmark builds its own window over a fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // Must come before the application object, which picks its platform when built. A value
    // already set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // QApplication and the benchmark library have each removed the arguments they know by now, so
    // what is left is unknown and ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
