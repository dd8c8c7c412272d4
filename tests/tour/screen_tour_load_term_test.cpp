// A stop of the screen tour in the scale operator's section: "Balanceiro" ›
// "Operações finalizadas", a finished load's "Ações" › "Gerar termo", and the
// load term's dialog on the yard's 1366x768 screen. The program's window as
// main() builds it, on an X server of its own with a window manager
// (tests/tools/run_with_display.sh), against the seeded yard with one
// finished truck load; at the stop the screen checks of the tour and a
// picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_operacoes_finalizadas_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

QString loadTermTourPictures() {
    const QByteArray set = qgetenv("QV_TOUR_PICTURES");
    return set.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tour"))
                         : QString::fromLocal8Bit(set);
}

quint16 loadTermTourFreePort(const QHostAddress &address) {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(address, 0));
    return probe.serverPort();
}

// A visible widget of the type anywhere in the program.
template <typename T>
T *loadTermTourShown() {
    for (QWidget *w : QApplication::allWidgets()) {
        auto *t = qobject_cast<T *>(w);
        if (t && t->isVisible()) {
            return t;
        }
    }
    return nullptr;
}

// A fault of the shared dialog buttons that this stop meets and another
// change mends: white on the filled default button (#3b82f6) reads 3.7:1.
bool loadTermTourKnownFault(const ScreenFault &fault) {
    return fault.kind == QStringLiteral("contrast") && fault.objectName == QStringLiteral("termoSessionCancel");
}

// One truck visit that left the yard: two lines of group "g-41", the plate
// and the driver on them.
QJsonArray loadTermTourFinishedLoad() {
    const auto linha = [](int id, const char *material, const char *peso) {
        return QJsonObject{{"id", id},
                           {"operacao_grupo_id", "g-41"},
                           {"numero_operacao", 41},
                           {"sentido", "SAIDA"},
                           {"status", "ATIVA"},
                           {"placa", "ABC1D23"},
                           {"motorista_nome", "José Pereira"},
                           {"cliente_nome", "Fundição Paulista Ltda"},
                           {"responsavel_marcacao_nome", "Ana"},
                           {"material_nome", material},
                           {"pesado", true},
                           {"peso_kg", peso},
                           {"saida_em", "2026-12-29T16:40:00"},
                           {"criado_em", "2026-12-29T15:10:00"}};
    };
    return {linha(410, "Cobre misto", "120,5"), linha(411, "Latão", "80")};
}

class LoadTermTour : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "the tour runs on an X server with a window manager: "
                            "tests/tools/run_with_display.sh qv_tests_tour (its ctest entry does so)";
        }
        QDir().mkpath(loadTermTourPictures());
        internet.on("GET", QStringLiteral("/generate_204"), FakeReply::empty(204));
        internet.on("GET", QStringLiteral("/"), FakeReply::text("ok", 200, "text/html"));
        internet.start();
        qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + QStringLiteral("/generate_204")).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", (internet.baseUrl() + QStringLiteral("/")).toUtf8());
        SeededYard::seed(service, ownRefusingIp());
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga"),
                   FakeReply::json(QJsonObject{{"items", loadTermTourFinishedLoad()}}));
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/rascunho/g-41/termo"),
                   FakeReply::json(QJsonObject{{"exists", false}}));
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/410/imagens"),
                   FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/411/imagens"),
                   FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        service.on("GET", QStringLiteral("/api/balanceiro/saidas-carga/rascunho/g-41/imagens-operacao"),
                   FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
        service.on("GET", QStringLiteral("/api/velmora/dispositivos"),
                   FakeReply::json(QJsonObject{{"dispositivos", QJsonArray{}}}));
        service.start();
        setApiBaseUrlOverride(service.baseUrl());
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents(10ms);
        delete mainDesktopWindow();
        pumpEvents(10ms);
        setApiBaseUrlOverride(QString());
    }

    DesktopWindow *startProgram() {
        guard = std::make_unique<SingleInstanceGuard>(address, loadTermTourFreePort(address));
        EXPECT_EQ(runTask(bootstrapPoint(guard.get()), 30000ms), BootstrapOutcome::started);
        DesktopWindow *window = mainDesktopWindow();
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    bool logInByKeys(QWidget *window) {
        QLineEdit *user = nullptr;
        if (!waitUntil(
                [&] {
                    user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
                    return user && user->isVisible() && user->hasFocus();
                },
                30000ms)) {
            return false;
        }
        typeThroughWindow(window, SeededYard::kLogin);
        pressKeyThroughWindow(window, Qt::Key_Return);
        pumpEvents(150ms);
        typeThroughWindow(window, SeededYard::kPassword);
        pressKeyThroughWindow(window, Qt::Key_Return);
        return waitUntil([&] { return service.count("POST", QStringLiteral("/acesso_remoto_login")) >= 1; }, 15000ms) &&
               waitUntil(
                   [&] {
                       for (auto *button : window->findChildren<DesktopDrawerMenuButton *>()) {
                           if (button->isVisible()) {
                               return true;
                           }
                       }
                       return false;
                   },
                   20000ms);
    }

    // Until the program has sent nothing new for a while.
    void settle() {
        int seen = -1;
        int quiet = 0;
        waitUntil(
            [&] {
                const int now = static_cast<int>(service.requests().size());
                quiet = now == seen ? quiet + 1 : 0;
                seen = now;
                pumpEvents(25ms);
                return quiet >= 8;
            },
            10000ms);
    }

    // One stop: the layout and legibility checks of the window and of what
    // the step opened, and its picture.
    void stop(const QString &name, const QList<QWidget *> &opened = {}) {
        pumpEvents(30ms);
        ++stops;
        const QString stem = QStringLiteral("termo-carga-%1-%2").arg(stops, 2, 10, QLatin1Char('0')).arg(name);
        std::printf("[tour] %s\n", qPrintable(stem));
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        screen.save(QDir(loadTermTourPictures()).filePath(stem + QStringLiteral(".png")));
        QList<QWidget *> looked{mainDesktopWindow()};
        for (QWidget *w : opened) {
            if (w && w->isVisible() && !looked.contains(w)) {
                looked.append(w);
            }
        }
        QList<ScreenFault> faults;
        for (QWidget *window : looked) {
            if (window && window->isVisible()) {
                faults += layoutFaults(window);
                faults += contrastFaults(window);
            }
        }
        if (looked.size() > 1) {
            faults += behindFaults(looked.last(), screen.toImage());
        }
        for (const ScreenFault &fault : faults) {
            if (loadTermTourKnownFault(fault)) {
                std::printf("[tour] %s: known: %s\n", qPrintable(stem), qPrintable(fault.describe()));
                continue;
            }
            ADD_FAILURE() << "at the stop " << stem.toStdString() << ": " << fault.describe().toStdString();
        }
        std::fflush(stdout);
    }

    FakeService service;
    FakeService internet;
    QHostAddress address = ownLoopbackAddress();
    std::unique_ptr<SingleInstanceGuard> guard;
    int stops = 0;
};

TEST_F(LoadTermTour, TheLoadTermDialogOfAFinishedLoadStandsOnTheDialogSurface) {
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();
    ASSERT_TRUE(waitUntil([&] { return window->width() == 1366; }, 5000ms)) << window->width();

    // "Balanceiro", then its tab "Operações finalizadas" by a click on the tab.
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales/balanceiro"));
    BalanceiroSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (section = loadTermTourShown<BalanceiroSection>()) != nullptr; }, 15000ms));
    ASSERT_TRUE(waitUntil([&] { return section->tabBar() && !section->state().opening; }, 15000ms));
    settle();
    QTabBar *tabs = section->tabBar();
    const QPoint tab = tabs->mapTo(tabs->window(), tabs->tabRect(2).center());
    QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, tab);
    BalanceiroOperacoesFinalizadasTab *finished = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            finished = loadTermTourShown<BalanceiroOperacoesFinalizadasTab>();
            return finished && !section->state().loadingOperacoes && finished->model()->rowCount() > 0;
        },
        15000ms));
    settle();
    int row = -1;
    for (int i = 0; i < finished->model()->operacoes().size(); ++i) {
        if (finished->model()->operacoes().at(i).value(QStringLiteral("codigo_operacao")).toString() ==
            QStringLiteral("GC-41")) {
            row = i;
        }
    }
    ASSERT_GE(row, 0) << "the finished load is listed";
    stop(QStringLiteral("balanceiro-operacoes-finalizadas"));

    // Its "Ações" button, then "Gerar termo".
    QListView *list = finished->lista();
    list->scrollTo(finished->model()->index(row));
    const QRect rowRect = list->visualRect(finished->model()->index(row));
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), BalanceiroOperacaoRow::acoesRect(rowRect).center()));
    QuarvDialogRoute *menu = waitForRoute(BalanceiroOperacoesFinalizadasTab::kAcoes);
    ASSERT_TRUE(menu);
    QAbstractButton *gerar = findButton(menu, QStringLiteral("Gerar termo"));
    ASSERT_TRUE(gerar);
    clickThroughWindow(gerar);

    QuarvDialogRoute *dialog = waitForRoute(QStringLiteral("Termo de carga (saída) — GC-41"));
    ASSERT_TRUE(dialog);
    auto *content = dialog->findChild<TermoDigitalSessionDialog *>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(waitUntil([&] { return !content->controller().iniciando(); }, 15000ms));
    settle();
    // The shared rounded surface carries the title and the buttons.
    auto *frame = dialog->findChild<QuarvDialogFrame *>();
    ASSERT_TRUE(frame) << "the term's dialog stands on the dialog surface";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isAncestorOf(content));
    EXPECT_TRUE(findButton(frame, QStringLiteral("Cancelar")));
    EXPECT_EQ(frame->width(), content->width()) << "the surface is the dialog's, not the window's";
    stop(QStringLiteral("balanceiro-gerar-termo-carga"), {dialog});

    clickThroughWindow(findButton(dialog, QStringLiteral("Cancelar")));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    settle();
}

}  // namespace
