#pragma once

// What the stops of the screen tour share: the folder of its pictures, the
// checks of a stop and how their faults are reported (a fault already known is
// reported, not failed), and a fixture that runs the program's window as
// main() builds it against the seeded yard, logged in by keys.

#include "async_helpers.h"
#include "drawer_steps.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/routing/app_router.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

namespace qv {
class DesktopWindow;
class SingleInstanceGuard;
}  // namespace qv

namespace qv {
class FiscalDocumentosScreen;
class OrdersDetailsScreen;
class OrdersScreen;
class PurchaseSection;
class QuarvDialogRoute;
}

class QListView;

namespace qv::test {

// The tour's pictures: QV_TOUR_PICTURES when set, else <build>/tour.
QString tourPicturesFolder();

// The whole screen as a person sees it, saved among the pictures as <stem>.png.
QPixmap saveTourPicture(const QString &stem);

// A name of a stop fit for a file: lower case, plain letters and digits, the
// rest a '-'.
QString tourFileStem(QString text);

// Whether this runs on an X server (a window manager's stacking and focus
// are what the stops look at); the message to skip with when not.
bool onTourDisplay();
inline constexpr const char *kTourDisplayNeeded =
    "the tour runs on an X server with a window manager: "
    "tests/tools/run_with_display.sh qv_tests_tour (its ctest entry does so)";

// Whether the tour's display runs a compositing manager
// (run_with_display.sh --composited says so in QV_DISPLAY_COMPOSITED).
bool tourComposited();
// Waits until the program sees the display as the tour started it (the
// compositor's selection owned or not); false when it never does.
bool awaitTourDisplayMode();

// A fault of today's tree that another change fixes: the stop (a prefix of
// its name without its number, "" for every stop), the kind, and a piece of
// the widget's text or object name ("*": any widget of those stops).
struct KnownFault {
    const char *stop;
    const char *kind;
    const char *widget;
    const char *finding;
};

// The order details' money lines in green read 3.9:1 on the page's colour, a
// fault of the stops through that screen that another change mends.
extern const QList<KnownFault> kOrderDetailsMoneyContrastFaults;

// The finding of the entry of `known` that the fault at the stop matches.
std::optional<QString> knownFinding(const QList<KnownFault> &known, const QString &stop, const ScreenFault &fault);

// What one stop looks at.
struct TourStop {
    QString stem;               // the picture's name, and the stop's in messages
    QString name;               // what a known fault's stop is a prefix of (empty: the stem)
    QList<QWidget *> windows;   // each checked for layout and legibility
    QWidget *front = nullptr;   // what a person should have in front, if anything
    QList<ScreenFault> faults;  // found by the caller (windows left open)
};

// The stop's picture, the layout and contrast checks of each of its visible
// windows (their least legible texts printed, for whoever tunes a colour),
// and its front on top; each fault fails the test unless `known` lists it.
void lookAtStop(const TourStop &stop, const QList<KnownFault> &known = {});

// The top-level windows a person sees now, as strayWindows takes them.
QList<QPointer<QWidget>> windowsNow();

// The dialog a person has in front: the modal one, else the one opened last.
QuarvDialogRoute *topRoute();

// Keys at a person's pace (120 ms apart, stamped by the window system as
// they go): the program tells a reader's burst from typing by those stamps.
void typeAtPersonsPace(QWidget *window, const QString &text);

// The purchase screen once a login has shown it; none after 30 s.
PurchaseSection *shownPurchaseSection();

// A line typed into the purchase as the operator types it: the material
// picked, the quantity typed over what the field held, "Adicionar"; returns
// once the lines' table shows it.
void addPurchaseLine(QWidget *window, PurchaseSection *purchase, const QString &material, const QString &kg);

// Purchase `number` of Sucataria Boa Vista (one line of "Cobre misto",
// R$ 1.250,40) served with its details.
void serveBoaVistaPurchase(FakeService &service, const QString &number);
// The payment of that order pending by PIX to José da Silva (a CPF key).
void servePixPaymentToJose(FakeService &service, const QString &number);

// A window of the tour's own, titled as the program's, over the fake service
// with a session saved: for stops of dialogs opened without the program.
class DialogTour : public ServiceTestFixture {
protected:
    // Skips away from an X server; the window shown.
    void SetUp() override;
    // Every dialog closed, the window deleted.
    void TearDown() override;

    // A user of the "Master" privilege signed in, with every right.
    static void signInAsMaster();

    std::unique_ptr<QWidget> window;
};

// How a file's stops name their pictures and which faults they know.
struct StopStyle {
    QString prefix;         // before every picture's name ("pagamento-")
    bool numbered = true;   // a stop's number, in the order of the test, after the prefix
    QList<KnownFault> known;
};

// The program's window as main() builds it, on this program's own loopback
// address: `internet` answers the program's probes of the internet, `service`
// is the yard's service once serveTheYard has started it.
class ProgramTour : public ::testing::Test {
protected:
    explicit ProgramTour(StopStyle style = {});
    ~ProgramTour() override;

    // Skips away from an X server; the internet stand-in started.
    void SetUp() override;
    // The program's window deleted, the service's address forgotten.
    void TearDown() override;

    // The seeded yard served and the program pointed at it; `besides` adds
    // to it (routes, a fallback) before the service starts.
    void serveTheYard(const std::function<void()> &besides = {});

    // Starts the program's window as main() does.
    DesktopWindow *startProgram();

    // Waits until the program has sent nothing new for a while and every
    // request it sent has had its answer's turn of the event loop; a program
    // that never settles fails the test at the caller's line.
    void settle(std::source_location where = std::source_location::current());

    // The seeded login typed into the login screen; true once the shell's
    // menu shows.
    bool logInByKeys(QWidget *window);
    // A login of the yard's staff (seeded_yard_staff.h) and the seeded
    // password typed at a person's pace; true once the shell's menu shows.
    bool logInAtPersonsPace(QWidget *window, const QString &login);

    // The visible widget of the type in the program's window, if any.
    template <typename T>
    static T *shown() {
        return shownIn<T>(programWindow());
    }

    // Menu, then the entry of that title, clicked where it comes to rest.
    static ::testing::AssertionResult chooseInMenu(const QString &title) {
        return chooseInDrawer(programWindow(), title);
    }

    // One stop: no window open that the step did not open (`before`, with
    // `opened`), the program's window and what the step opened checked, and
    // its picture. `front`: what a person should have in front when it is
    // not the window the step opened last (a page pushed in the main window).
    void stop(const QString &name, const QList<QPointer<QWidget>> &before, const QList<QWidget *> &opened = {},
              QWidget *front = nullptr);

    // Closes dialogs with Escape, the newest first, until `keep` are left.
    void closeDialogsDownTo(qsizetype keep);

    // Opens a screen by its path and waits for the widget of the type.
    template <typename T>
    T *openScreen(const QString &path) {
        appRouterProvider(AppScope::root()).go(path);
        T *screen = nullptr;
        waitUntil([&] { return (screen = shownAnywhere<T>()) != nullptr; }, std::chrono::milliseconds(15000));
        settle();
        return screen;
    }

    // "Documentos NF-e" of the NF-e hub clicked as a person would, with the
    // fiscal module on; the documents' list once it shows rows (none when it
    // does not come).
    FiscalDocumentosScreen *openNfeDocumentsFromTheHub();

    // The orders list's first row: its menu ("⋮") clicked, then "Comprovantes
    // / Anexos", as a person would; the sheet's route once the sheet shows
    // with its add button (null when it does not come).
    QuarvDialogRoute *openAttachmentsFromTheRowMenu(OrdersScreen *orders);

    // The employees' screen opened by its path; its list once it shows rows
    // (null when they do not come).
    QListView *openEmployeesList();

    // The details of order `number`, opened as the orders list opens them,
    // once its button of that object name shows.
    OrdersDetailsScreen *openOrder(QWidget *window, const QString &number, const QString &button);

    FakeService service;
    FakeService internet;
    QHostAddress address = ownLoopbackAddress();
    std::unique_ptr<SingleInstanceGuard> guard;
    int stops = 0;

private:
    static QWidget *programWindow();
    bool logIn(QWidget *window, const QString &login, void (*type)(QWidget *, const QString &));

    StopStyle m_style;
    QElapsedTimer m_sinceStart;
};

}  // namespace qv::test
