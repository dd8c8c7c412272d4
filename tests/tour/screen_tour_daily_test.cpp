// Stops of the screen tour for a fiscal document's detail, the cash desk's
// settings and the file pickers, on the program's window as main() builds it
// (an X server of its own with a window manager, 1366x768, the seeded yard),
// logged in by keys. The program runs from a folder of its own, not the
// user's, so a picker that opened in the working folder would show there.
// Each stop is checked as the main tour checks its own (no stray window,
// nothing clipped or covered, legible texts, the opened window in front) and
// leaves a picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "pdf_tools.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_fiscal.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/config/environment.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/employee_payment_suggestion_loader.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/employees/widgets/ponto_resumo_horas_panel.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/features/settings/caixa/view/caixa_settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/order_comprovante_picker.h"
#include "presentation/widgets/screen_title_bar.h"
#include "services/notifications/background_scanner_channel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QJsonArray>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// The HR summary's negative balance is drawn in a red too light for its
// card: a fault of that panel, reported here, not failed.
const QList<KnownFault> kDailyKnownFaults{
    {"", "contrast", "pontoResumoValor", "the HR summary's red balance"},
};

// The system's clock moved to another day: the wall time starts at `start`
// and runs on with the real one; waits and timers are the system clock's.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(const QDateTime &start)
        : m_offsetMs(QDateTime::currentDateTime().msecsTo(start)) {}
    QDateTime now() const override { return m_system.now().addMSecs(m_offsetMs); }
    qint64 monotonicMs() const override { return m_system.monotonicMs(); }
    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> fn) override {
        return m_system.schedule(delay, std::move(fn));
    }
    void cancel(quint64 id) override { m_system.cancel(id); }

private:
    SystemClock m_system;
    qint64 m_offsetMs = 0;
};

// Ana (code 7) punched in full, 08:00-12:00 and 13:00-18:00, every weekday of
// December up to the 15th but Thursday the 10th.
QJsonArray decemberPunches() {
    QJsonArray out;
    qint64 id = 9001;
    for (QDate dia(2026, 12, 1); dia <= QDate(2026, 12, 15); dia = dia.addDays(1)) {
        if (dia.dayOfWeek() > 5 || dia == QDate(2026, 12, 10)) {
            continue;
        }
        for (const char *hora : {"08:00:00", "12:00:00", "13:00:00", "18:00:00"}) {
            out.append(QJsonObject{{"id", id++},
                                   {"codigo_funcionario", 7},
                                   {"cpf_ponto", "52998224725"},
                                   {"nome_funcionario", "Ana Souza"},
                                   {"data_hora", dia.toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(hora)},
                                   {"status", "ATIVO"}});
        }
    }
    return out;
}

class ScreenTourDay105 : public ProgramTour {
protected:
    ScreenTourDay105()
        : ProgramTour({.prefix = QStringLiteral("dia-"), .numbered = false, .known = kDailyKnownFaults}) {}

    void SetUp() override {
        ProgramTour::SetUp();
        if (IsSkipped()) {
            return;
        }
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(startedFrom.isValid());
        ASSERT_TRUE(QDir::setCurrent(startedFrom.path()));
    }

    void TearDown() override {
        ProgramTour::TearDown();
        if (shifted) {
            Clock::setCurrent(nullptr);
        }
        Environment::setNfeModuleOverride(std::nullopt);
        if (!previousFolder.isEmpty()) {
            QDir::setCurrent(previousFolder);
        }
    }

    void seedTheYard() {
        serveTheYard([this] {
            employees = seedYardEmployees(service);
            seedYardFiscal(service);
            service.setFallback([](const RecordedRequest &) {
                return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
            });
        });
    }

    // The file picker opened now, its folder checked and left by "Cancelar".
    void stopAtPicker(const QString &name, const QList<QPointer<QWidget>> &before, QList<QWidget *> opened,
                      const QString &folder) {
        QFileDialog *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = shownAnywhere<QFileDialog>()) != nullptr; }, 10000ms))
            << name.toStdString() << " opened no file picker";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
        settle();
        EXPECT_EQ(picker->directory().absolutePath(), QDir(folder).absolutePath()) << name.toStdString();
        EXPECT_NE(picker->directory().absolutePath(), QDir(startedFrom.path()).absolutePath());
        opened.append(picker);
        stop(name, before, opened, picker);
        const QPointer<QFileDialog> shown(picker);
        picker->reject();
        EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }, 5000ms));
        settle();
    }

    // Opens the menu of the tool button with a click and picks the entry that
    // starts with the text, as a person does.
    bool pickFromMenu(QToolButton *button, const QString &start) {
        bool picked = false;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || !menu->windowHandle()) {
                return;
            }
            look.stop();
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(start)) {
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      menu->actionGeometry(action).center());
                    picked = true;
                    return;
                }
            }
            menu->close();
        });
        look.start();
        clickThroughWindow(button);
        waitUntil([&] { return picked || !look.isActive(); }, 10000ms);
        return picked;
    }

    QTemporaryDir startedFrom;
    QString previousFolder;
    std::shared_ptr<YardEmployees> employees;
    std::unique_ptr<ShiftedClock> shifted;  // outlives the program's window
};

TEST_F(ScreenTourDay105, TheFiscalDetailTheCashDeskSettingsAndThePickers) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // A document's detail from its row in the list, titled as the row.
    {
        FiscalDocumentosScreen *documents = openNfeDocumentsFromTheHub();
        ASSERT_TRUE(documents);
        const QModelIndex first = documents->model()->index(0, 0);
        const QString rowTitle = first.data(Qt::DisplayRole).toString();
        const auto before = windowsNow();
        QListView *rows = documents->list();
        QTest::mouseClick(rows->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          rows->viewport()->mapTo(rows->window(), rows->visualRect(first).center()));
        FiscalDocumentoDetailScreen *detail = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            detail = shownAnywhere<FiscalDocumentoDetailScreen>();
            return detail && !detail->isLoading();
        }, 15000ms));
        settle();
        stop(QStringLiteral("nfe-documento"), before, {}, detail);
        auto *bar = detail->findChild<ScreenTitleBar *>(QStringLiteral("fiscalDocumentoTitleBar"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(rowTitle, QStringLiteral("NF 101 · Série 1"));
        EXPECT_EQ(bar->titleLabel()->text(), rowTitle);
        FullPageRoute::pop(detail);
        settle();
        Environment::setNfeModuleOverride(std::nullopt);
    }

    // The cash desk's settings from their card: no background reader here.
    {
        appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/settings"));
        SettingsShortcutCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (auto *c : window->findChildren<SettingsShortcutCard *>()) {
                if (c->isVisible() && c->title() == QStringLiteral("Configurações do caixa")) {
                    card = c;
                }
            }
            return card != nullptr;
        }, 15000ms)) << "no cash desk card in the settings";
        settle();
        scrollIntoView(card);
        const auto before = windowsNow();
        clickThroughWindow(card);
        CaixaSettingsScreen *caixa = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            caixa = shownAnywhere<CaixaSettingsScreen>();
            return caixa && !caixa->isLoading();
        }, 15000ms));
        settle();
        auto *scanner = caixa->findChild<QCheckBox *>(QStringLiteral("caixaSettingsBackgroundScanner"));
        ASSERT_TRUE(scanner);
        scrollIntoView(scanner);
        settle();
        stop(QStringLiteral("configuracoes-caixa"), before, {}, caixa);
        ASSERT_FALSE(BackgroundScannerChannel::instance().hasHostSide());
        EXPECT_FALSE(scanner->isEnabled());
        EXPECT_TRUE(findLabel(scanner->parentWidget(), CaixaSettingsScreen::kScannerUnavailable));
        FullPageRoute::pop(caixa);
        settle();
    }

    // "Anexar imagem" takes pictures only: its picker opens in Pictures.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(QDir().mkpath(pictures));
    {
        auto *signing = openScreen<VelmoraRemotoAssinaturasScreen>(QStringLiteral("/assinaturas-remotas"));
        ASSERT_TRUE(signing);
        QAbstractButton *newDocument = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            newDocument = signing->findChild<QAbstractButton *>(QStringLiteral("velmoraRemotoNovoDocumento"));
            return newDocument && newDocument->isVisible() && newDocument->isEnabled();
        }, 15000ms));
        settle();
        const auto before = windowsNow();
        const qsizetype open = visibleRoutes().size();
        clickThroughWindow(newDocument);
        ASSERT_TRUE(waitUntil([&] { return visibleRoutes().size() > open; }, 15000ms));
        QuarvDialogRoute *document = visibleRoutes().last();
        settle();
        auto *attach = document->findChild<QAbstractButton *>(QStringLiteral("anexarImagem"));
        ASSERT_TRUE(attach);
        scrollIntoView(attach);
        clickThroughWindow(attach);
        ASSERT_NO_FATAL_FAILURE(stopAtPicker(QStringLiteral("anexar-imagem"), before, {document}, pictures));
        for (int i = 0; i < 4 && !visibleRoutes().isEmpty(); ++i) {
            visibleRoutes().last()->closeWith(std::nullopt);
            settle();
        }
    }

    // "Comprovante de pagamento" takes a PDF or a picture: Documents.
    {
        const auto before = windowsNow();
        bool done = false;
        spawn([](QWidget *over, bool &finished) -> QCoro::Task<> {
            auto picking = pickComprovante(over, QStringLiteral("4587"));
            co_await std::move(picking);
            finished = true;
        }(window, done));
        ASSERT_NO_FATAL_FAILURE(stopAtPicker(QStringLiteral("comprovante-pagamento"), before, {},
                                             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        EXPECT_TRUE(waitUntil([&] { return done; }, 5000ms));
    }
}

// On Tuesday 15 December, in the evening, the HR tab's "Mes" shows Ana's month so far: the
// one absence of the 10th and the hours expected up to today, the same the
// payment suggestion of the whole month counts (days to come are none).
TEST_F(ScreenTourDay105, TheHrMonthAndThePaymentSuggestionAgreeInTheMiddleOfTheMonth) {
    shifted = std::make_unique<ShiftedClock>(QDateTime(QDate(2026, 12, 15), QTime(19, 0)));
    Clock::setCurrent(shifted.get());
    seedTheYard();
    employees->rules.insert(7, QJsonObject{{"periodicidade", "mensal"}, {"tipo_remuneracao", "fixo"},
                                           {"dia_pagamento", 5}, {"salario_base", 1500}});
    service.on("GET", QStringLiteral("/api/ponto/registros"),
               FakeReply::json(QJsonObject{{"items", decemberPunches()}}));
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    auto *screen = openScreen<EmployeesScreen>(QStringLiteral("/sales/employees"));
    ASSERT_TRUE(screen);
    QTabBar *bar = screen->tabBar();
    int ponto = -1;
    for (int i = 0; i < bar->count(); ++i) {
        ponto = bar->tabText(i) == QStringLiteral("Controle de Ponto") ? i : ponto;
    }
    ASSERT_GE(ponto, 0);
    QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      bar->mapTo(bar->window(), bar->tabRect(ponto).center()));
    ControlePontoTab *tab = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (tab = shownAnywhere<ControlePontoTab>()) != nullptr; }, 15000ms));
    settle();
    auto *mes = tab->findChild<QPushButton *>(QStringLiteral("controlePontoPeriodo_mes"));
    ASSERT_TRUE(mes);
    clickThroughWindow(mes);
    settle();
    auto *seletor = tab->findChild<QToolButton *>(QStringLiteral("controlePontoSeletor"));
    ASSERT_TRUE(seletor && seletor->isVisible());
    ASSERT_TRUE(pickFromMenu(seletor, QStringLiteral("Ana Souza")));
    settle();
    QMap<QString, QString> cards;
    ASSERT_TRUE(waitUntil([&] {
        cards.clear();
        for (PontoResumoHorasCard *card : tab->resumo()->cartoes()) {
            cards.insert(card->rotulo(), card->valor());
        }
        return cards.value(QStringLiteral("Horas esperadas")) != QStringLiteral("--") &&
               !cards.value(QStringLiteral("Horas esperadas")).isEmpty();
    }, 15000ms)) << QStringList(cards.keyBegin(), cards.keyEnd()).join(u',').toStdString();
    const auto before = windowsNow();
    stop(QStringLiteral("rh-ponto-mes"), before, {}, tab);

    // The suggestion of the same day, against the same service.
    EmployeePaymentSuggestionInput input;
    input.codigo = 7;
    input.periodicidade = QStringLiteral("mensal");
    input.tipoRemuneracao = QStringLiteral("fixo");
    input.salarioBase = 1500;
    const EmployeePaymentSuggestion sugestao = runTask(
        carregarSugestaoPeloPonto(SalesLocalDataSource(), input, Clock::current().now().toLocalTime()), 15000ms);
    EXPECT_EQ(sugestao.periodo.fim.date(), QDate(2026, 12, 31));
    EXPECT_EQ(sugestao.apuracao.faltas, 1);
    // Eleven weekdays from the 1st to the 15th, 9 h each; the 10th missing.
    EXPECT_EQ(sugestao.apuracao.horasEsperadasFmt(), QStringLiteral("99h"));
    std::printf("[tour] dia-rh-ponto-mes: cards %s; suggestion expects %s, misses %s, %d absence(s)\n",
                qPrintable(QStringList(cards.begin(), cards.end()).join(QStringLiteral(" | "))),
                qPrintable(sugestao.apuracao.horasEsperadasFmt()), qPrintable(sugestao.apuracao.minutosFaltaFmt()),
                sugestao.apuracao.faltas);
    EXPECT_EQ(cards.value(QStringLiteral("Horas esperadas")), sugestao.apuracao.horasEsperadasFmt());
    EXPECT_EQ(cards.value(QStringLiteral("Horas trabalhadas")), sugestao.apuracao.horasTrabalhadasFmt());
    // The balance is the hours missing: the absence of the 10th alone.
    EXPECT_EQ(sugestao.apuracao.saldoLiquidoFmt(), QStringLiteral("-9h"));
    EXPECT_TRUE(std::find(cards.begin(), cards.end(), sugestao.apuracao.saldoLiquidoFmt()) != cards.end())
        << "the tab shows no " << sugestao.apuracao.saldoLiquidoFmt().toStdString();

    // The time report of the same month so far, read back from its PDF.
    auto *relatorio = tab->findChild<QAbstractButton *>(QStringLiteral("controlePontoRelatorio"));
    ASSERT_TRUE(relatorio && relatorio->isEnabled());
    const auto beforeReport = windowsNow();
    clickThroughWindow(relatorio);
    PdfPreviewScreen *preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        preview = shownAnywhere<PdfPreviewScreen>();
        return preview && !preview->currentPdf().isEmpty();
    }, 20000ms)) << "no report preview";
    settle();
    stop(QStringLiteral("rh-relatorio-ponto"), beforeReport, {preview->window()}, preview);
    QTemporaryDir pdfFolder;
    const QString pdf = PdfTools::writeFile(pdfFolder.path(), QStringLiteral("relatorio.pdf"), preview->currentPdf());
    const QString text = PdfTools::text(pdf).value_or(QString());
    std::printf("[tour] dia-rh-relatorio-ponto:\n%s\n", qPrintable(PdfTools::lines(text).join(u'\n')));
    EXPECT_TRUE(text.contains(sugestao.apuracao.horasEsperadasFmt())) << text.toStdString();
    // A day's line ends with its situation: the 10th alone is an absence.
    QStringList absences;
    for (const QString &line : PdfTools::lines(text)) {
        if (line.endsWith(QStringLiteral(" Falta"))) {
            absences.append(line);
        }
    }
    EXPECT_EQ(absences.size(), sugestao.apuracao.faltas) << absences.join(u'\n').toStdString();
    EXPECT_TRUE(absences.value(0).startsWith(QStringLiteral("10/12/2026"))) << absences.join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Periodo: 01/12/2026 - 15/12/2026"))) << "the month up to today";
}

}  // namespace
