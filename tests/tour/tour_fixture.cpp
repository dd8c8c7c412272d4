/*
 * Drives the real user interface through scripted stops on an X11 display and judges what is on
 * screen at each one. A program tour fakes the internet and the service, starts the application,
 * logs in by keystrokes and opens screens as a person would. A dialog tour instead shows a bare
 * window to open dialogs over. Each stop takes a picture, gathers stray-window, layout, contrast
 * and stacking faults, and fails the test for those not on the tour's known list. Helpers that
 * open something poll with a time limit, then let the program settle before handing a widget back.
 */
#include "tour_fixture.h"

#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/async/spawn.h"
#include "core/config/environment.h"
#include "core/config/service_endpoints.h"
#include "core_ui/window/desktop_window.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/widgets/dialog/quarv_dialog_barrier.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_details_flow.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "utils/access/permission_service.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace qv::test {

// Without the variable, pictures go to a folder beside the executable's own: a binary in
// /build/bin writes to /build/tour. The application object must already exist, because Qt derives
// the executable's path from it.
QString tourPicturesFolder() {
    const QByteArray set = qgetenv("QV_TOUR_PICTURES");
    return set.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tour"))
                         : QString::fromLocal8Bit(set);
}

// Grabs the whole primary screen rather than one widget, so overlapping windows appear as they are
// stacked. The pixmap is returned so that the caller can check the very image that was saved; a
// repeated stem overwrites the earlier picture.
QPixmap saveTourPicture(const QString &stem) {
    const QString folder = tourPicturesFolder();
    QDir().mkpath(folder);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(QDir(folder).filePath(stem + QStringLiteral(".png")));
    return screen;
}

// Decomposing splits an accented letter into its base letter and a combining mark. The mark is
// dropped without a dash, and a run of other characters becomes one dash: "Ações do pedido" gives
// "acoes-do-pedido".
QString tourFileStem(QString text) {
    text = text.toLower();
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            out += c;
        } else if (c.category() != QChar::Mark_NonSpacing && !out.endsWith(u'-')) {
            out += u'-';
        }
    }
    while (out.endsWith(u'-')) {
        out.chop(1);
    }
    return out;
}

bool onTourDisplay() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Whatever non-empty value the variable has counts as composited, even "0"; unset and empty both
// mean no compositor is expected.
bool tourComposited() { return !qEnvironmentVariableIsEmpty("QV_DISPLAY_COMPOSITED"); }

// Waits for the display to match the expected mode in either direction, so a compositor that is
// still starting gets up to 15 seconds, and one running when none is wanted makes this return
// false.
bool awaitTourDisplayMode() {
    const bool wanted = tourComposited();
    return waitUntil([&] { return platformComposesTranslucentWindows() == wanted; }, 15000ms);
}

// Only contrast faults on these three labels are excused; a layout fault on the same label still
// fails the tour. The widget entry is matched as a fragment, so renaming a label in the screen
// makes its fault count again.
const QList<KnownFault> kOrderDetailsMoneyContrastFaults{
    {"", "contrast", "orderDetailsProfit", "green money lines at 3.9:1"},
    {"", "contrast", "orderDetailsTotal", "green money lines at 3.9:1"},
    {"", "contrast", "orderDetailsGrandTotal", "green money lines at 3.9:1"},
};

// An entry applies when its kind is equal, its stop is a prefix of the stop's name, and its widget
// is "*" or is contained in the fault's text, object name or widget description. The first
// matching entry supplies the finding, so put narrow entries before broad ones. An entry with no
// kind is never used.
std::optional<QString> knownFinding(const QList<KnownFault> &known, const QString &stop, const ScreenFault &fault) {
    for (const KnownFault &entry : known) {
        const QString kind = QString::fromUtf8(entry.kind);
        if (kind.isEmpty() || kind != fault.kind || !stop.startsWith(QString::fromUtf8(entry.stop))) {
            continue;
        }
        const QString piece = QString::fromUtf8(entry.widget);
        if (piece == QStringLiteral("*") || fault.text.contains(piece) || fault.objectName.contains(piece) ||
            fault.widget.contains(piece)) {
            return QString::fromUtf8(entry.finding);
        }
    }
    return std::nullopt;
}

// Starts from the faults the caller already found and adds those of each visible window. Known
// faults are only printed; the rest are non-fatal failures, so one bad stop reports them all and
// the tour goes on.
void lookAtStop(const TourStop &stop, const QList<KnownFault> &known) {
    QList<ScreenFault> faults = stop.faults;
    // The picture is taken before the checks because the stacking check below reads this same
    // image.
    const QPixmap screen = saveTourPicture(stop.stem);
    for (QWidget *window : stop.windows) {
        if (!window || !window->isVisible()) {
            continue;
        }
        faults += layoutFaults(window);
        faults += contrastFaults(window);
        QList<ContrastReading> readings = contrastReadings(window);
        // Sorted from the lowest ratio up, so the three readings printed are the window's weakest,
        // whether or not they count as faults.
        std::sort(readings.begin(), readings.end(),
                  [](const ContrastReading &a, const ContrastReading &b) { return a.ratio < b.ratio; });
        for (qsizetype i = 0; i < std::min<qsizetype>(3, readings.size()); ++i) {
            std::printf("[tour] %s: reads %.2f:1 %s on %s\n", qPrintable(stop.stem), readings.at(i).ratio,
                        qPrintable(describeWidget(readings.at(i).widget)), qPrintable(readings.at(i).background.name()));
        }
    }
    if (stop.front) {
        faults += behindFaults(stop.front, screen.toImage());
    }
    // Known entries are matched against the name without prefix or number, so adding a stop
    // earlier in a tour does not invalidate them. The stem stands in when there is no name.
    const QString name = stop.name.isEmpty() ? stop.stem : stop.name;
    for (const ScreenFault &fault : faults) {
        if (const std::optional<QString> finding = knownFinding(known, name, fault)) {
            std::printf("[tour] %s: known (%s): %s\n", qPrintable(stop.stem), qPrintable(*finding),
                        qPrintable(fault.describe()));
        } else {
            ADD_FAILURE() << "at the stop " << stop.stem.toStdString() << ": " << fault.describe().toStdString();
        }
    }
    // Flushed at each stop so that the lines already printed survive if a later step crashes the
    // process.
    std::fflush(stdout);
}

// Taken before a step and handed to the stop afterwards. Guarded pointers turn null when the step
// destroys a window, so the list can be held across it.
QList<QPointer<QWidget>> windowsNow() {
    QList<QPointer<QWidget>> out;
    for (QWidget *w : visibleWindows()) {
        out.append(w);
    }
    return out;
}

// Prefers the active modal dialog; without one, takes the last entry of the visible routes.
// Returns null when no dialog is open.
QuarvDialogRoute *topRoute() {
    if (auto *modal = qobject_cast<QuarvDialogRoute *>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
        return modal;
    }
    const QList<QuarvDialogRoute *> routes = visibleRoutes();
    return routes.isEmpty() ? nullptr : routes.last();
}

// Each key costs at least 120 ms, so ten characters take 1.2 seconds or more. Characters must fit
// in Latin-1, since others convert to a zero key. A null window, or one without a native handle,
// ends the typing quietly.
void typeAtPersonsPace(QWidget *window, const QString &text) {
    const QPointer<QWidget> target(window ? window->window() : nullptr);
    for (const QChar c : text) {
        if (!target || !target->windowHandle()) {
            return;
        }
        // The pause is waited here: Qt Test's own delay of a window's key
        // leaves its stamp a millisecond after the last one's, a reader's pace.
        pumpEvents(120ms);
        // Checked again because the events pumped during the pause can close or destroy the
        // window.
        if (!target || !target->windowHandle()) {
            return;
        }
        QTest::keyClick(target->windowHandle(), c.toLatin1());
    }
}

// The clock starts with the fixture, which Google Test builds anew for each test, so the times
// printed at stops include starting the program.
ProgramTour::ProgramTour(StopStyle style) : m_style(std::move(style)) {
    m_sinceStart.start();
}

ProgramTour::~ProgramTour() = default;

// The fake internet must be listening before its address is read, and both probe variables must be
// set before the program starts. A skip or a failed assertion returns from here at once, leaving
// the fake internet unstarted.
void ProgramTour::SetUp() {
    if (!onTourDisplay()) {
        GTEST_SKIP() << kTourDisplayNeeded;
    }
    ASSERT_TRUE(awaitTourDisplayMode()) << (tourComposited() ? "the compositor never came" : "a compositor runs");
    internet.on("GET", QStringLiteral("/generate_204"), FakeReply::empty(204));
    internet.on("GET", QStringLiteral("/"), FakeReply::text("ok", 200, "text/html"));
    internet.start();
    qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + QStringLiteral("/generate_204")).toUtf8());
    qputenv("QV_INTERNET_SITE_URL", (internet.baseUrl() + QStringLiteral("/")).toUtf8());
}

// Google Test also runs this after a skipped set-up, when there may be no window; deleting null
// does nothing. The window goes first and its remaining events are pumped before the service
// address is reset.
void ProgramTour::TearDown() {
    delete mainDesktopWindow();
    pumpEvents(10ms);
    setApiBaseUrlOverride(QString());
}

// The extra replies are registered after the yard's and before the service starts listening. The
// base address is read only after the start. Call this before starting the program, so that its
// first requests reach the fake service.
void ProgramTour::serveTheYard(const std::function<void()> &besides) {
    // The yard's time clocks at the address of this program's block that
    // refuses every connection: the HR and device screens probe them.
    SeededYard::seed(service, ownRefusingIp());
    if (besides) {
        besides();
    }
    service.start();
    setApiBaseUrlOverride(service.baseUrl());
}

// Returns null if no main window came up. Expectations are used instead of assertions because
// Google Test's fatal assertions need a function returning void, so callers must check the result.
DesktopWindow *ProgramTour::startProgram() {
    quint16 port = 0;
    {
        // Listening on port 0 makes the system choose a free port. The inner block destroys the
        // probe, and so releases the port, before the guard is given that number.
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(address, 0));
        port = probe.serverPort();
    }
    guard = std::make_unique<SingleInstanceGuard>(address, port);
    EXPECT_EQ(runTask(bootstrapPoint(guard.get()), 30000ms), BootstrapOutcome::started);
    DesktopWindow *window = mainDesktopWindow();
    EXPECT_TRUE(window);
    if (window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
}

// Call after an action that may load data or switch views. It first watches the count of requests
// the fake service has received, then waits for fades to finish, so a stop does not judge a
// half-transparent view.
void ProgramTour::settle(std::source_location where) {
    waitUntilQuiet([this] { return service.requests().size(); }, std::chrono::milliseconds(10000), where);
    // A view switched to cross-fades in: its stop is read once it is opaque.
    EXPECT_TRUE(waitUntilFadesEnded()) << "a view still fading in";
}

QWidget *ProgramTour::programWindow() {
    return mainDesktopWindow();
}

bool ProgramTour::logInByKeys(QWidget *window) {
    return logIn(window, SeededYard::kLogin, typeThroughWindow);
}

// Takes the same path as the quick login, but pauses before each key, so it is much slower and
// suits tours where the pace of typing matters.
bool ProgramTour::logInAtPersonsPace(QWidget *window, const QString &login) {
    return logIn(window, login, typeAtPersonsPace);
}

// The typing function is passed in so both login speeds share these steps. Returns false if the
// user field does not gain focus within 30 seconds, if no login request arrives, or if the
// drawer's menu button does not appear afterwards.
bool ProgramTour::logIn(QWidget *window, const QString &login, void (*type)(QWidget *, const QString &)) {
    QLineEdit *user = nullptr;
    if (!waitUntil(
            [&] {
                user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
                return user && user->isVisible() && user->hasFocus();
            },
            30000ms)) {
        return false;
    }
    // Keys typed while the login screen still loads would be lost.
    settle();
    type(window, login);
    pressKeyThroughWindow(window, Qt::Key_Return);
    // Nothing clicks the password field: the password goes wherever the focus is after Return, and
    // this pause gives the form time to move it.
    pumpEvents(150ms);
    type(window, SeededYard::kPassword);
    pressKeyThroughWindow(window, Qt::Key_Return);
    // The request alone does not prove that the login succeeded, so the menu button must appear as
    // well.
    return waitUntil([&] { return service.count("POST", QStringLiteral("/acesso_remoto_login")) >= 1; }, 15000ms) &&
           waitUntil([] { return shownAnywhere<DesktopDrawerMenuButton>() != nullptr; }, 20000ms);
}

// Call after a step, with the windows noted before it and those it was meant to open; windows
// outside both lists are for the stray check to judge. The opened windows are listed in order,
// because the last may be taken as the front one.
void ProgramTour::stop(const QString &name, const QList<QPointer<QWidget>> &before, const QList<QWidget *> &opened,
                       QWidget *front) {
    pumpEvents(30ms);
    ++stops;
    TourStop look;
    look.name = tourFileStem(name);
    look.stem = m_style.prefix;
    if (m_style.numbered) {
        // The counter is raised before use and padded to two digits, so the third stop "Pedidos"
        // becomes "03-pedidos" after the prefix and the pictures sort in tour order.
        look.stem += QStringLiteral("%1-").arg(stops, 2, 10, QLatin1Char('0'));
    }
    look.stem += look.name;
    std::printf("[tour] %s at %lld ms\n", qPrintable(look.stem), static_cast<long long>(m_sinceStart.elapsed()));
    look.faults = strayWindows(before, opened);
    look.windows = {mainDesktopWindow()};
    for (QWidget *w : opened) {
        if (w && w->isVisible() && !look.windows.contains(w)) {
            look.windows.append(w);
        }
    }
    // What the step opened last is what a person has in front.
    if (front) {
        look.front = front;
    } else if (look.windows.size() > 1) {
        QWidget *top = topRoute();
        // The topmost dialog counts as the front only if this step reported it; otherwise the last
        // opened window does. With the main window alone, no front is set and the stacking check
        // is skipped.
        look.front = top && look.windows.contains(top) ? top : look.windows.last();
    }
    lookAtStop(look, m_style.known);
}

// Closes from the top until the given number remain: with three open and one to keep, two rounds
// run. The limit of six rounds stops a dialog that will not close from hanging the tour, so more
// than the wanted number can remain.
void ProgramTour::closeDialogsDownTo(qsizetype keep) {
    for (int i = 0; i < 6 && visibleRoutes().size() > keep; ++i) {
        // Guarded because Escape can destroy the dialog during the wait; the fallback below must
        // then not touch it.
        const QPointer<QuarvDialogRoute> top = topRoute();
        const qsizetype left = visibleRoutes().size();
        pressKeyThroughWindow(top, Qt::Key_Escape);
        // A dialog that only its own button closes (a client's detail) is
        // closed without an answer once Escape has done nothing.
        if (!waitUntil([&] { return visibleRoutes().size() < left; }, 1500ms) && top) {
            top->closeWith(std::nullopt);
            waitUntil([&] { return visibleRoutes().size() < left; }, 3000ms);
        }
        settle();
    }
}

// Switches the NF-e module on before opening the hub, then goes through its tile as a person
// would. An empty list counts as a failure, so the service must have documents to serve. Returns
// null at whichever step fails.
FiscalDocumentosScreen *ProgramTour::openNfeDocumentsFromTheHub() {
    Environment::setNfeModuleOverride(true);
    NfeHubScreen *hub = openScreen<NfeHubScreen>(QStringLiteral("/fiscal/nfe"));
    EXPECT_TRUE(hub) << visibleRoutes().size() << " dialogs open";
    if (!hub) {
        return nullptr;
    }
    QWidget *documentsTile = nullptr;
    for (QWidget *w : findWidgetsWithText(hub, QStringLiteral("Documentos NF-e"))) {
        // The hub itself can be among the matches, since it contains the text, and clicking its
        // centre would miss the tile. If several visible widgets match, the last is clicked.
        if (w->isVisible() && w != hub) {
            documentsTile = w;
        }
    }
    EXPECT_TRUE(documentsTile);
    if (!documentsTile) {
        return nullptr;
    }
    clickThroughWindow(documentsTile);
    FiscalDocumentosScreen *documents = nullptr;
    const bool listed = waitUntil(
        [&] {
            documents = shownAnywhere<FiscalDocumentosScreen>();
            return documents && !documents->isLoading() && documents->model()->rowCount() > 0;
        },
        15000ms);
    EXPECT_TRUE(listed) << "the documents' list shows rows";
    settle();
    return listed ? documents : nullptr;
}

// Opens the first order's menu, picks the attachments entry and returns the dialog holding the
// sheet, or null after a recorded failure. The service must serve at least one order.
QuarvDialogRoute *ProgramTour::openAttachmentsFromTheRowMenu(OrdersScreen *orders) {
    QAbstractItemView *list = nullptr;
    const bool listed = waitUntil(
        [&] {
            list = orders->findChild<QAbstractItemView *>();
            return list && list->isVisible() && list->model() && list->model()->rowCount() > 0;
        },
        15000ms);
    EXPECT_TRUE(listed) << "the orders list shows rows";
    if (!listed) {
        return nullptr;
    }
    settle();
    // The menu button is not looked up as a widget; its place is computed by the row's delegate.
    // The row's rectangle is in viewport coordinates, so the point is mapped to the window before
    // the click. This needs a settled list, or the row could still move.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), OrdersRowDelegate::menuRect(row).center()));
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Ações do pedido"));
    EXPECT_TRUE(menu) << "the row's menu opens";
    if (!menu) {
        return nullptr;
    }
    settle();
    QAbstractButton *attachments = findButton(menu, QStringLiteral("Comprovantes / Anexos"));
    EXPECT_TRUE(attachments) << "the row's menu has no \"Comprovantes / Anexos\"";
    if (!attachments) {
        return nullptr;
    }
    // The entry sits below the menu's fold: a person scrolls to it first.
    scrollIntoView(attachments);
    settle();
    clickThroughWindow(attachments);
    QuarvDialogRoute *sheetRoute = nullptr;
    const bool shown = waitUntil(
        [&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *sheet = qobject_cast<OrderAttachmentsSheet *>(route->content())) {
                    auto *add = sheet->findChild<QAbstractButton *>(QStringLiteral("orderAttachmentsAdd"));
                    // The sheet counts as ready only when its add button is visible and enabled,
                    // not as soon as the dialog appears.
                    if (add && add->isVisible() && add->isEnabled()) {
                        sheetRoute = route;
                    }
                }
            }
            return sheetRoute != nullptr;
        },
        15000ms);
    EXPECT_TRUE(shown) << "no attachments sheet with its add button";
    settle();
    return shown ? sheetRoute : nullptr;
}

// The view is fetched again on each poll, and an empty model keeps the wait going, so a null
// result can mean that no employees were served.
QListView *ProgramTour::openEmployeesList() {
    EmployeesScreen *staff = openScreen<EmployeesScreen>(QStringLiteral("/sales/employees"));
    EXPECT_TRUE(staff) << "the employees' screen opens";
    if (!staff) {
        return nullptr;
    }
    QListView *rows = nullptr;
    const bool listed = waitUntil(
        [&] {
            rows = staff->listView();
            return rows && rows->isVisible() && rows->model() && rows->model()->rowCount() > 0;
        },
        15000ms);
    EXPECT_TRUE(listed) << "the employees' list shows rows";
    settle();
    return listed ? rows : nullptr;
}

// The details are opened by a spawned task while this method polls for them. No failure is
// recorded here: the result is null if the screen never appeared, and it can be the screen without
// a visible button once 15 seconds have passed. Callers must check both.
OrdersDetailsScreen *ProgramTour::openOrder(QWidget *window, const QString &number, const QString &button) {
    spawn(openOrderDetails(window, number));
    OrdersDetailsScreen *details = nullptr;
    waitUntil(
        [&] {
            details = shownAnywhere<OrdersDetailsScreen>();
            auto *pressable = details ? details->findChild<QAbstractButton *>(button) : nullptr;
            return pressable && pressable->isVisible();
        },
        15000ms);
    settle();
    return details;
}

// Returns null after 30 seconds without the section, and leaves it to the caller to fail.
PurchaseSection *shownPurchaseSection() {
    PurchaseSection *purchase = nullptr;
    waitUntil([&] { return (purchase = shownAnywhere<PurchaseSection>()) != nullptr; }, 30000ms);
    return purchase;
}

// Uses fatal assertions, which leave only this function; a caller that must stop too should wrap
// the call in ASSERT_NO_FATAL_FAILURE.
void addPurchaseLine(QWidget *window, PurchaseSection *purchase, const QString &material, const QString &kg) {
    PurchaseLineForm *form = purchase->form();
    const qsizetype before = purchase->linesTable()->rows().size();
    const std::optional<MaterialItem> found = form->findInCatalogue(material);
    ASSERT_TRUE(found) << material.toStdString();
    form->applyMaterial(*found);
    // The price arrives after the material is applied, so the line is not added until the field
    // has a value.
    ASSERT_TRUE(waitUntil([&] { return !form->unitPriceField()->text().isEmpty(); }, 10000ms))
        << "a price for " << material.toStdString();
    clickThroughWindow(form->quantityEdit());
    // Selects what the quantity field already holds, so the typed weight replaces it. Otherwise
    // typing 34 after an existing 1 could give 134.
    pressKeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    typeThroughWindow(window, kg);
    clickThroughWindow(form->addButton());
    ASSERT_TRUE(waitUntil([&] { return purchase->linesTable()->rows().size() == before + 1; }, 10000ms))
        << visibleText(purchase).toStdString();
}

// The order is served as an object and its details as an array with one line. Both carry the total
// 1250.40, so change them together.
void serveBoaVistaPurchase(FakeService &service, const QString &number) {
    service.on("GET", QStringLiteral("/api/orders/%1").arg(number),
               FakeReply::json(QJsonObject{{"orderNumber", number}, {"type", "compra"}, {"total", 1250.40},
                                           {"clientName", "Sucataria Boa Vista"},
                                           {"supplier", "Sucataria Boa Vista"}}));
    service.on("GET", QStringLiteral("/api/orders/%1/details").arg(number),
               FakeReply::json(QJsonArray{QJsonObject{{"material", "Cobre misto"}, {"quantity", 34.73},
                                                      {"unitPrice", 36.0}, {"total", 1250.40}}}));
}

// The payment is pending, and its key and document are the same CPF, once as bare digits and once
// punctuated. Keep the two in step when changing either.
void servePixPaymentToJose(FakeService &service, const QString &number) {
    service.on("GET", QStringLiteral("/api/orders/%1/payment").arg(number),
               FakeReply::json(QJsonObject{{"statusPagamento", "pendente"},
                                           {"tipo_pagamento", "pix"},
                                           {"nome_pix", "José da Silva"},
                                           {"chave_pix", "12345678909"},
                                           {"tipo_chave_pix", "cpf"},
                                           {"cpf_cnpj", "123.456.789-09"},
                                           {"contato_pix", "41987654321"}}));
}

// Unlike the program tour, this runs no bootstrap or login: it saves a test session and shows a
// plain window as the backdrop. The base set-up is wrapped because a fatal failure inside it would
// otherwise not stop this method.
void DialogTour::SetUp() {
    if (!onTourDisplay()) {
        GTEST_SKIP() << kTourDisplayNeeded;
    }
    ASSERT_TRUE(awaitTourDisplayMode());
    ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
    saveTestSession(QStringLiteral("tok-t"), QStringLiteral("1005"));
    window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Quarvex"));
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

// Sets the permissions and the signed-in state directly, with no login request. The permissions
// come first, so code that reacts to the new state already finds them in place.
void DialogTour::signInAsMaster() {
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = UserAccount{.userId = 99, .usuarioLogin = QStringLiteral("logado"), .privilegio = QStringLiteral("Master")};
    permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("Master"));
    AppScope::root().get<AuthController>().setState(state);
}

// Dialogs are closed without an answer while the window still exists, and events are pumped so
// that their closing work can finish before it is destroyed. The second pump handles what the
// window's destruction leaves queued.
void DialogTour::TearDown() {
    for (QuarvDialogRoute *route : visibleRoutes()) {
        route->closeWith(std::nullopt);
    }
    pumpEvents(10ms);
    window.reset();
    pumpEvents(10ms);
}

}  // namespace qv::test
