// The order details page against the fake service: the sale's financial status
// and the way to the cash desk, the weight of service-written quantities, the
// order QR, the receipt printed on a loopback printer, the share's photos and
// the payee saved on the order; and every order of the demo yard, whose lines
// read their prices and add up to the order's total.
#include "escpos_loopback_printer.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "loopback_address.h"
#include "recording_pdf_printer.h"
#include "recording_raw_printer.h"
#include "routed_window.h"
#include "seeded_yard.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/state/order_details_values.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "services/printing/coupon_share.h"
#include "services/printing/cupom_service.h"
#include "services/printing/escpos_transport.h"
#include "utils/access/permission_service.h"
#include "utils/order_deep_link.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/coupon_preferences_state.h"
#include "utils/preferences/local_app_config_store.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Texts = OrderDetailsScreenTexts;

// The share as the messaging app would get it: the files beside the text.
class RecordingShare final : public CouponWhatsAppShare {
public:
    // Reads each attachment while the call lasts and keeps its bytes, so a test can compare
    // contents later without the paths having to exist still. The co_return makes this a coroutine
    // although it waits for nothing.
    QCoro::Task<> share(QWidget *, CouponData data, QStringList attachments, std::optional<QString>) override {
        ++calls;
        orderNumber = data.orderNumber;
        operatorName = data.operatorName;
        for (const QString &path : attachments) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.append({QFileInfo(path).fileName(), file.readAll()});
        }
        co_return;
    }
    // The order number and the operator are those of the last call, while the files pile up over
    // the calls. A test that shares twice must allow for files kept from the first time.
    int calls = 0;
    QString orderNumber;
    std::optional<QString> operatorName;
    QList<QPair<QString, QByteArray>> files;
};

// Common ground of the page's tests: a scripted service, a signed session, a window with the page
// in it and a network printer on the loopback. A test scripts its order first and opens the page
// afterwards, because open() waits for the load to end.
class OrderDetailsScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1012"_s);
        // Raw printing goes to a recorder in place of a device. The network transport keeps its
        // real code and gets short times, 2000 ms to connect and 50 ms to settle, so that a
        // failing print does not hold up the run.
        putInScope<RawPrinter, RecordingRawPrinter>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        // A request that no test has scripted gets a 404 with an empty object. The test of the
        // order that is not found relies on this.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    // Dialogs still showing are closed while the window exists, and only then is the window
    // destroyed.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        window.reset();
    }

    // Scripts the three reads that make up an order: its header, its lines and its payment. An
    // empty payment object stands for an order with no payment data. A test may script one of the
    // paths again later to change the answer, as the printing test does with the payment.
    void serveOrder(const QString &number, QJsonObject header, QJsonArray items, QJsonObject payment) {
        service.on("GET", u"/api/orders/"_s + number, FakeReply::json(header));
        service.on("GET", u"/api/orders/"_s + number + u"/details"_s, FakeReply::json(items));
        service.on("GET", u"/api/orders/"_s + number + u"/payment"_s, FakeReply::json(payment));
    }

    // The sale many tests share. Its payment is partial, 50 received and 100 pending out of 150,
    // and its quantity is text with a point for thousands and a comma for decimals. Quantity times
    // price does not give the line's total here, so this order suits checks of status, weight and
    // code, not of sums.
    void serveSale() {
        serveOrder(u"77"_s,
                   QJsonObject{{"orderNumber", "77"}, {"type", "sale"}, {"total", 150.0}, {"clientName", "Loja Sul"},
                               {"authCode", "AB12CD"}},
                   QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", "1.234,56"}, {"unitPrice", 1},
                                          {"total", 150}}},
                   QJsonObject{{"statusPagamento", "parcial"}, {"valorRecebido", 50}, {"valorPendente", 100},
                               {"authCode", "AB12CD"}, {"codigo_autenticacao", "AB12CD"}});
    }

    // Shows the page of one order in a routed window and returns once its load has ended, whether
    // or not the order was found. Each call replaces the window, so a screen pointer from an
    // earlier call must not be used afterwards. The checks are EXPECT ones because gtest's ASSERT
    // macros cannot stand in a function that returns a value.
    OrdersDetailsScreen *open(const QString &number, OrdersDetailsScreen::Options options = {},
                              QSize size = QSize(1000, 800)) {
        auto *screen = new OrdersDetailsScreen(number, options);
        window = std::make_unique<RoutedWindow>(screen);
        // A blank page is enough as the cash desk: the test reads only the location that the
        // router arrives at.
        window->router().addRoute({u"/caixa"_s, u"caixa"_s, [](const RouteMatch &) { return new QWidget; }});
        window->resize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->controller().state().loaded; }));
        return screen;
    }

    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    // Sends the receipt to the fixture's own printer, whose port is asked for at run time. The 80
    // mm format matters as much as the address: with "a4" the print goes by way of the PDF printer
    // and its picker.
    void useNetworkPrinter() {
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    }

    // Signs Marta in on both sides that the page consults: the permission service for what she may
    // do and the auth controller for who she is. She may see profit in either case; the restricted
    // form only adds the restricted purchase right. Tests call this before open(), so that the
    // page is built for her.
    static void signIn(bool restricted) {
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"marta"_s;
        user.fullName = u"Marta Lima"_s;
        user.privilegio = u"usuario"_s;
        QStringList rights{u"pedidos.ver_lucro"_s};
        if (restricted) {
            rights.append(u"operacoes.compra.modo_restrito"_s);
        }
        permissionServiceProvider().setFromLogin(false, rights, true, user.privilegio);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = user;
        AppScope::root().get<AuthController>().setState(state);
    }

    // TearDown resets the window explicitly. Left to the destructor, members would go in reverse
    // order, and the printer declared below would disappear before the window.
    std::unique_ptr<RoutedWindow> window;
    LoopbackEscPosPrinter printer;
};

TEST_F(OrderDetailsScreenTest, ASaleTypedSaleShowsItsFinancialStatusAndOpensTheCashDesk) {
    serveSale();
    OrdersDetailsScreen *screen = open(u"77"_s);

    ASSERT_TRUE(findLabel(screen, Texts::kFinancialHeading));
    EXPECT_TRUE(findLabel(screen, u"Status: Parcial"_s));
    // The service's "1.234,56" counts as 1234.56 in the weight.
    EXPECT_TRUE(findLabel(screen, u"Itens: 1 | Peso total: 1.234,56 kg"_s));
    // The order and its payment were read once each, the status from the same payment.
    EXPECT_EQ(service.count("GET", u"/api/orders/77/payment"_s), 1);

    // The button takes the order's code along, so that the cash desk opens on the receipts tab
    // with this sale. The wait looks only at the path; a wrong query then fails in the comparison,
    // which shows both locations, instead of as a bare timeout.
    QAbstractButton *caixa = findButton(screen, Texts::kOpenCaixa);
    ASSERT_TRUE(caixa);
    click(caixa);
    EXPECT_TRUE(waitUntil([&] { return window->router().currentLocation().startsWith(u"/caixa"_s); }));
    EXPECT_EQ(window->router().currentLocation(), u"/caixa?tab=recebimentos&authCode=AB12CD"_s);
}

// The service writes a line's quantity with a point or a comma as the decimal
// separator: "1.500" is a kilogram and a half.
TEST_F(OrderDetailsScreenTest, AQuantityWrittenWithAPointIsReadAsDecimals) {
    // 1.500 times 4 gives the total of 6, which agrees with a kilogram and a half. Reading the
    // point as a thousands separator would show 1.500,00 kg instead of 1,50 kg.
    serveOrder(u"78"_s, QJsonObject{{"orderNumber", "78"}, {"type", "purchase"}, {"total", 6.0}},
               QJsonArray{QJsonObject{{"material", "Latinha"}, {"quantidade", "1.500"}, {"unitPrice", 4},
                                      {"total", 6}}},
               QJsonObject{});
    OrdersDetailsScreen *screen = open(u"78"_s);
    EXPECT_TRUE(findLabel(screen, u"Itens: 1 | Peso total: 1,50 kg"_s));
}

namespace {

// A value in whole units of 1/scale (grams of a kilogram, ten-thousandths of
// a real); none when it is not a whole number of them.
std::optional<qint64> wholeUnits(double value, double scale) {
    // A decimal such as 46.20 has no exact binary form, so the scaled value is compared with its
    // nearest whole number within a millionth. 46.20 at scale 10000 gives 462000; 0.0005 at scale
    // 1000 gives about 0.5, which is half a unit away from any whole number, and so none.
    const double scaled = value * scale;
    const qint64 units = std::llround(scaled);
    if (std::abs(scaled - static_cast<double>(units)) > 1e-6) {
        return std::nullopt;
    }
    return units;
}

}  // namespace

// Every order the demo yard lists, on the page of every kind and of each side,
// as its details page reads it through the program's client: each line shows
// its quantity and unit price, the price times the quantity is the line's
// total to the centavo, and the lines add up to the order's total, which is
// the one its header and the list give.
TEST_F(OrderDetailsScreenTest, EveryOrderOfTheDemoYardShowsItsLinesPricesAndTheyAddUpToItsTotal) {
    SeededYard::seed(service);
    QStringList numbers;
    QHash<QString, double> listedTotals;
    // The list is read without a side and then for each side, and the results are joined. An order
    // that appears in several lists is checked once, with the total of the first list that gave
    // it.
    for (const QString &side : {QString(), u"purchase"_s, u"sale"_s}) {
        OrderPageQuery query;
        query.status = side;
        const OrderPage page =
            runTask(SalesLocalDataSource().fetchRecentOrdersPage(100, std::nullopt, std::nullopt, query));
        for (const OrderSummary &row : page.rows) {
            if (!numbers.contains(row.orderNumber)) {
                numbers.append(row.orderNumber);
                listedTotals.insert(row.orderNumber, row.total);
            }
        }
    }
    // These four must be among the orders found. Without this check an empty list would let the
    // loop below pass with nothing tested.
    for (const QString &seeded : {u"5303"_s, u"5304"_s, u"5305"_s, u"5306"_s}) {
        ASSERT_TRUE(numbers.contains(seeded)) << numbers.join(u' ').toStdString();
    }

    for (const QString &number : numbers) {
        SCOPED_TRACE("order " + number.toStdString());
        OrdersDetailsScreen *screen = open(number);
        const OrderDetailsState &st = screen->controller().state();
        // An order without header, total or lines is reported and skipped, so that one bad order
        // does not hide the others. The guard also has to come before the header is dereferenced
        // below.
        if (!st.header || !jsonIsPresent(st.header->value(u"total"_s)) || st.items.isEmpty()) {
            ADD_FAILURE() << "a header with the order's total, and lines: "
                          << (st.header ? "a header " : "no header, ")
                          << (st.header && jsonIsPresent(st.header->value(u"total"_s)) ? "with a total, "
                                                                                        : "without a total, ")
                          << st.items.size() << " lines";
            continue;
        }
        const QJsonObject &header = *st.header;
        // The two fallbacks differ on purpose, -1 here and -2 for the list: were both totals
        // unreadable, equal fallbacks would make them match.
        const qint64 orderCents = moneyCents(orderTotal(header, st.items)).value_or(-1);
        EXPECT_EQ(orderCents, moneyCents(listedTotals.value(number)).value_or(-2)) << "the list's total";
        qint64 linesCents = 0;
        for (const QJsonObject &item : st.items) {
            SCOPED_TRACE(jsonTextForm(item.value(u"material"_s)).toStdString());
            const double quantity = orderItemShownQuantity(item);
            const double price = orderItemShownUnitPrice(item);
            const qint64 lineCents = moneyCents(orderItemRowTotal(item)).value_or(-1);
            // From here the check runs on whole numbers, grams and ten-thousandths of a real, so
            // no rounding of doubles can hide or cause a difference of a centavo.
            const std::optional<qint64> grams = wholeUnits(quantity, 1000);
            const std::optional<qint64> priceUnits = wholeUnits(price, 10000);
            EXPECT_TRUE(grams && *grams > 0) << "quantity " << quantity;
            EXPECT_TRUE(priceUnits && *priceUnits > 0) << "unit price " << price;
            // Thousandths times ten-thousandths gives units of 1/10,000,000 of a real, and a
            // centavo holds 100,000 of those. For 150 kg at R$ 46,20: 150,000 x 462,000 =
            // 69,300,000,000, the same as 693,000 centavos x 100,000, a line total of R$ 6.930,00.
            // An unreadable quantity or price counts as 0 and an unreadable total as -1, so a gap
            // does not pass as a match.
            EXPECT_EQ(grams.value_or(0) * priceUnits.value_or(0), lineCents * 100000)
                << quantity << " x " << price << " against the line's total of " << lineCents << " centavos";
            EXPECT_TRUE(findLabel(screen, formatQuantityLabel(orderItemUnit(item), quantity) + u"  X  "_s +
                                              formatOrderMoney(price)));
            linesCents += lineCents;
        }
        EXPECT_EQ(linesCents, orderCents) << "the lines' sum against the order's total";
    }

    // The sale of today as a person reads it.
    OrdersDetailsScreen *sale = open(u"5305"_s);
    // These texts are written out in full. The labels in the loop are built by the formatting
    // functions, so a mistake in those functions could go unseen there.
    EXPECT_TRUE(findLabel(sale, u"150 KG  X  R$ 46,20"_s));
    EXPECT_TRUE(findLabel(sale, u"TOTAL: R$ 8.420,00"_s));
}

TEST_F(OrderDetailsScreenTest, TheOrderQrCarriesTheTransactionIdAndATapCopiesTheCode) {
    serveSale();
    OrdersDetailsScreen *screen = open(u"77"_s);
    auto *qr = screen->findChild<QPushButton *>(u"orderDetailsQr"_s);
    ASSERT_TRUE(qr);

    // Decoding needs the zbarimg program. Where it is not installed that part is skipped, and the
    // clipboard checks below still run.
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (!zbarimg.isEmpty()) {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"qr.png"_s);
        ASSERT_TRUE(qr->property("qrImage").value<QImage>().save(file));
        QProcess decode;
        decode.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
        ASSERT_TRUE(decode.waitForFinished(10000));
        const QString decoded = QString::fromUtf8(decode.readAllStandardOutput()).trimmed();
        // The QR carries the payload built from both the code and the order number, not the bare
        // code that a tap copies. The two checks after this one keep those apart even if the
        // builder itself changed.
        EXPECT_EQ(decoded, OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"77"_s));
        EXPECT_NE(decoded, u"AB12CD"_s);
        EXPECT_TRUE(decoded.startsWith(u"QV"_s)) << decoded.toStdString();
    }

    // Emptied first, so that a code left over from an earlier copy cannot make the check pass.
    QGuiApplication::clipboard()->clear();
    click(qr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"AB12CD"_s);
    EXPECT_TRUE(waitForSnack(Texts::kCopied + u"AB12CD"_s));
}

TEST_F(OrderDetailsScreenTest, TheQrIsAtLeast100PixelsSquareWithItsCaptionWholeBelowIt) {
    serveSale();
    for (const int width : {1000, 700}) {
        SCOPED_TRACE(width);
        OrdersDetailsScreen *screen = open(u"77"_s);
        // The page opens at 1000 pixels and is then resized, so at 700 the measures are those of a
        // page laid out again after it was shown. The events must be pumped before anything is
        // measured, or the old geometry would be read.
        window->resize(width, 800);
        pumpEvents();
        auto *qr = screen->findChild<QPushButton *>(u"orderDetailsQr"_s);
        auto *hint = screen->findChild<QLabel *>(u"orderDetailsQrHint"_s);
        ASSERT_TRUE(qr && hint);
        EXPECT_TRUE(qr->text().isEmpty());
        EXPECT_GE(qr->iconSize().width(), 100);
        EXPECT_EQ(qr->iconSize().width(), qr->iconSize().height());
        // The button shows the whole image: it is not squeezed below it.
        EXPECT_GE(qr->width(), qr->iconSize().width());
        EXPECT_GE(qr->height(), qr->iconSize().height());
        // The caption stands below the QR, within the column, every word shown.
        const QRect qrRect(qr->mapTo(screen, QPoint(0, 0)), qr->size());
        const QRect hintRect(hint->mapTo(screen, QPoint(0, 0)), hint->size());
        EXPECT_GE(hintRect.top(), qrRect.bottom());
        EXPECT_EQ(hint->text(), Texts::kTapToCopy);
        // heightForWidth gives the height that the wrapped text needs at the label's present
        // width. A label lower than that would cut off its last line.
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
        QWidget *column = screen->findChild<QWidget *>(u"orderDetailsQrColumn"_s);
        ASSERT_TRUE(column);
        // Both rectangles are mapped into the column's own coordinates, because rect() starts at
        // 0,0 of the column and not of the screen.
        EXPECT_TRUE(column->rect().contains(QRect(hint->mapTo(column, QPoint(0, 0)), hint->size())));
        EXPECT_TRUE(column->rect().contains(QRect(qr->mapTo(column, QPoint(0, 0)), qr->size())));
        // The QR as drawn on the window reads back as the order's payload.
        const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
        if (!zbarimg.isEmpty()) {
            QTemporaryDir dir;
            const QString file = dir.filePath(u"details.png"_s);
            ASSERT_TRUE(window->grab().save(file));
            QProcess decode;
            // The picture is of the whole window, where other shapes could be taken for a barcode.
            // All symbologies are therefore switched off first and QR alone is switched on again;
            // the order of the two options matters.
            decode.start(zbarimg, {u"--raw"_s, u"-q"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, file});
            ASSERT_TRUE(decode.waitForFinished(10000));
            EXPECT_EQ(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(),
                      OrderDeepLink::buildAuthQrPayload(u"AB12CD"_s, u"77"_s));
        }
        // A tap on the caption copies the code as the QR does.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(hint, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"AB12CD"_s);
        window.reset();
    }
}

// The purchase's profit reads on one line at the yard's screen and at the
// narrower widths, its money never broken from its label.
TEST_F(OrderDetailsScreenTest, APurchasesProfitReadsOnOneLineAtEveryWidth) {
    signIn(false);
    // The expected profit is the sale value less the cost: 35 x 10 = 350,00, less the 157,50 paid,
    // leaves 192,50. The supplier's long name makes the page compete for width, which is when a
    // profit label would be squeezed.
    serveOrder(u"5306"_s,
               QJsonObject{{"orderNumber", "5306"}, {"type", "purchase"}, {"total", 157.5},
                           {"fornecedor", "Sucataria Boa Vista Comércio de Metais Ltda"}},
               QJsonArray{QJsonObject{{"material", "Cobre misto"}, {"quantity", 35}, {"unitPrice", 4.5},
                                      {"valor_venda", 10}, {"total", 157.5}}},
               QJsonObject{});
    for (const int width : {1366, 1280, 1024, 900, 769, 768, 600, 480, 360}) {
        SCOPED_TRACE(width);
        // Each width gets a new window that has that size from the start, so the layout chosen on
        // opening is tested and not only the one reached by resizing.
        OrdersDetailsScreen *screen = open(u"5306"_s, {}, QSize(width, 768));
        pumpEvents();
        auto *profit = screen->findChild<QLabel *>(u"orderDetailsProfit"_s);
        ASSERT_TRUE(profit);
        ASSERT_TRUE(profit->isVisible());
        // The text as the program writes it, its plain space kept.
        EXPECT_EQ(profit->text(), u"Lucro previsto: R$ 192,50"_s);
        const QFontMetrics metrics(profit->font());
        // Two measures together prove a single whole line: the label is at least as wide as its
        // text, and it is lower than two lines of its font.
        EXPECT_GE(profit->contentsRect().width(), metrics.horizontalAdvance(profit->text()));
        EXPECT_LT(profit->height(), 2 * metrics.lineSpacing()) << "the text takes a second line";
        // Whole within the window.
        const QRect shown(profit->mapTo(window.get(), QPoint(0, 0)), profit->size());
        EXPECT_TRUE(window->rect().contains(shown));
        window.reset();
    }
}

TEST_F(OrderDetailsScreenTest, TheEyeAndPhotoButtonsAreIconsOfTheGlyphSetNotEmoji) {
    // Only the copper line says that it has photos, so the photo button looked up at the end
    // belongs to it. The batteries are sold by the unit and have a total of zero.
    serveOrder(u"78"_s, QJsonObject{{"orderNumber", "78"}, {"type", "compra"}, {"total", 20.0}},
               QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 2}, {"unitPrice", 10}, {"total", 20},
                                      {"temImagens", true}},
                          QJsonObject{{"material", "Bateria"}, {"quantity", 22}, {"unit", "UN"}, {"total", 0}}},
               QJsonObject{});
    OrdersDetailsScreen *screen = open(u"78"_s);
    // The batteries are counted apart from the copper's weight.
    EXPECT_TRUE(findLabel(screen, u"Itens: 2 | Peso total: 2,00 kg | 22 UN"_s));
    // The first pass starts with the money shown and hides it, the second shows it again. The
    // tooltip names what a click will do, not the present state. The button is looked up anew on
    // each pass, so the test does not depend on the same widget surviving the change.
    for (const bool shown : {true, false}) {
        auto *eye = screen->findChild<QToolButton *>(u"orderDetailsEye"_s);
        ASSERT_TRUE(eye);
        EXPECT_TRUE(eye->text().isEmpty()) << eye->text().toStdString();
        EXPECT_FALSE(eye->icon().isNull());
        // An icon can be non-null and still draw nothing, so it is rendered at 20 x 20 as well.
        EXPECT_FALSE(eye->icon().pixmap(20, 20).toImage().isNull());
        EXPECT_EQ(eye->toolTip(), shown ? Texts::kHideMoney : Texts::kShowMoney);
        click(eye);
        ASSERT_TRUE(waitUntil([&] { return screen->controller().state().moneyShown != shown; }));
    }
    auto *photos = screen->findChild<QToolButton *>(u"orderDetailsItemPhotos"_s);
    ASSERT_TRUE(photos);
    EXPECT_TRUE(photos->text().isEmpty()) << photos->text().toStdString();
    EXPECT_FALSE(photos->icon().isNull());
}

TEST_F(OrderDetailsScreenTest, APurchaseWithoutAFinancialBlockAndANotFoundOrderDisablesTheActions) {
    // With neither lines nor payment data, a purchase still loads: it shows the text for no items
    // and offers the payee choice, but has no financial heading.
    serveOrder(u"5"_s, QJsonObject{{"orderNumber", "5"}, {"type", "compra"}, {"total", 10.0}}, QJsonArray{},
               QJsonObject{});
    OrdersDetailsScreen *screen = open(u"5"_s);
    EXPECT_FALSE(findLabel(screen, Texts::kFinancialHeading));
    EXPECT_TRUE(findButton(screen, Texts::kSelectPayee));
    EXPECT_TRUE(findLabel(screen, Texts::kNoItems));
    window.reset();

    // No path is scripted for this number, so the fixture's fallback answers. The load still ends,
    // which open() needs; the client reads "--" and printing is disabled because there is no order
    // to print.
    OrdersDetailsScreen *missing = open(u"404"_s);
    EXPECT_TRUE(findLabel(missing, u"Cliente: --"_s));
    auto *print = missing->findChild<QToolButton *>(u"orderDetailsPrint"_s);
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
}

TEST_F(OrderDetailsScreenTest, PrintingSendsTheReceiptWithTheCodeAndBothPixOptions) {
    useNetworkPrinter();
    // One option is off and the other on, so a mix-up between the two would show in the header.
    save(CouponPreferences::kPixQrIncludeAmountKey, u"false"_s);
    save(CouponPreferences::kPixQrIncludeOrderTxidKey, u"true"_s);
    serveSale();
    OrdersDetailsScreen *screen = open(u"77"_s);
    // The payment changes after the page has loaded. ZX98 on the receipt can therefore come only
    // from a read made by the print itself; the page's earlier data held AB12CD.
    service.on("GET", u"/api/orders/77/payment"_s,
               FakeReply::json(QJsonObject{{"codigo_autenticacao", "ZX98"}, {"statusPagamento", "pendente"}}));

    runTask(screen->printCoupon());

    // The bytes are looked at only after the connection has closed, since before that the receipt
    // may have arrived in part.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    EXPECT_TRUE(printer.received().contains("ZX98"));
    const QJsonObject header = *screen->controller().state().header;
    EXPECT_EQ(header.value(u"authenticationCode"_s).toString(), u"ZX98"_s);
    // Each option stands in the header under two spellings, with underscores and in camel case,
    // and both must agree with the saved setting.
    EXPECT_EQ(header.value(u"pix_include_amount_in_qr"_s), QJsonValue(false));
    EXPECT_EQ(header.value(u"pixIncludeAmountInQr"_s), QJsonValue(false));
    EXPECT_EQ(header.value(u"pix_include_order_txid_in_qr"_s), QJsonValue(true));
    EXPECT_EQ(header.value(u"pixIncludeOrderTxidInQr"_s), QJsonValue(true));
    EXPECT_TRUE(waitForSnack(Texts::kPrinted));
}

// What the snack says when the receipt did not reach paper: no printer set, a
// network printer refusing, one dropping the connection, the picker closed.
TEST_F(OrderDetailsScreenTest, APrintThatDidNotHappenSaysWhyAndWhereThePrinterIsSet) {
    // One way for a print to fail. setUp saves the settings that bring it about, kind is the snack
    // expected, and a cause left empty means that some explanation is required but its wording is
    // not checked.
    struct Case {
        const char *name;
        std::function<void()> setUp;
        QuarvFeedback::Kind kind;
        QString cause;  // empty: none expected
    };
    // This printer must outlive the cases, because the third one captures it by reference and asks
    // for its port only when it is run.
    LoopbackEscPosPrinter dropping;
    dropping.resetAfter = 1;
    const Case cases[] = {
        {"no printer set", [] { save(CouponPreferences::kPreferredFormatKey, u"mm80"_s); },
         QuarvFeedback::Kind::error, CupomService::noThermalPrinterMessage()},
        {"the network printer refuses",
         [] {
             save(CouponPreferences::kEscPosHostKey, ownRefusingIp());
             save(CouponPreferences::kEscPosPortKey, QString::number(refusedLoopbackPort()));
             save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
         },
         QuarvFeedback::Kind::error, u"Não foi possível conectar à impressora térmica"_s},
        {"the network printer drops the connection",
         [&] {
             save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
             save(CouponPreferences::kEscPosPortKey, QString::number(dropping.port()));
             save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
         },
         QuarvFeedback::Kind::error, QString()},
        {"the printer picker was closed",
         [] {
             // The A4 format leads to the picker of PDF printers. One printer is on offer and none
             // gets chosen, which counts as a cancellation: an info snack and not an error.
             auto &pdf = putInScope<PdfPrinter, RecordingPdfPrinter>();
             putInScope<PdfPrinterPicker, ScriptedPdfPrinterPicker>();
             pdf.available = {{u"Escritorio"_s, u"Escritório"_s, true}};
             save(CouponPreferences::kPreferredFormatKey, u"a4"_s);
         },
         QuarvFeedback::Kind::info, QString()},
    };
    serveSale();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first and last cases set no network address, so what an earlier case saved must go.
        // The format needs no deleting, because every case writes its own.
        for (const QString &key : {CouponPreferences::kEscPosHostKey, CouponPreferences::kEscPosPortKey}) {
            runTask(LocalAppConfigStore::deleteKey(key));
        }
        // The settings are read afresh for each case, as after a restart.
        AppScope::root().get<coupon_state::CouponSettingsCache>() = coupon_state::CouponSettingsCache{};
        c.setUp();
        OrdersDetailsScreen *screen = open(u"77"_s);
        runTask(screen->printCoupon());
        ASSERT_TRUE(lastFeedback());
        const QuarvFeedback::Shown shown = *lastFeedback();
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_NE(shown.message, Texts::kPrinted);
        if (c.kind == QuarvFeedback::Kind::info) {
            EXPECT_EQ(shown.message, Texts::kPrintCancelled);
        } else {
            EXPECT_TRUE(shown.message.startsWith(Texts::kPrintFailed + u' ')) << shown.message.toStdString();
            EXPECT_TRUE(shown.message.endsWith(Texts::kPrinterSettingsHint)) << shown.message.toStdString();
            // A cause stands between the two, never the bare failure.
            EXPECT_GT(shown.message.size(), Texts::kPrintFailed.size() + Texts::kPrinterSettingsHint.size() + 10)
                << shown.message.toStdString();
            EXPECT_TRUE(c.cause.isEmpty() || shown.message.contains(c.cause)) << shown.message.toStdString();
        }
        window.reset();
    }
}

TEST(OrderDetailsPrintFailureText, NamesTheCauseWhenThereIsOne) {
    // The cause arrives with spaces around it and is trimmed before it is joined, so single spaces
    // separate the three parts. With an empty cause only the failure and the hint remain, again
    // one space apart.
    EXPECT_EQ(orderDetailsPrintFailureText(u" Não foi possível falar com o serviço de impressão (CUPS). "_s),
              u"Falha ao imprimir o cupom. Não foi possível falar com o serviço de impressão (CUPS). "
              u"Confira a impressora em Configurações > Cupom e impressora."_s);
    EXPECT_EQ(orderDetailsPrintFailureText(QString()),
              u"Falha ao imprimir o cupom. Confira a impressora em Configurações > Cupom e impressora."_s);
}

TEST_F(OrderDetailsScreenTest, ARestrictedUserPrintsAnEntradaPurchaseWithoutMoney) {
    useNetworkPrinter();
    signIn(true);
    // The type "entrada" has to be treated as a purchase for the restriction to apply. The user's
    // name comes with spaces and in capitals, yet must be matched to the login "marta" for the
    // receipt to carry the full name.
    serveOrder(u"31"_s,
               QJsonObject{{"orderNumber", "31"}, {"type", "entrada"}, {"total", 321.5}, {"clientName", "Sucata Sol"},
                           {"usuario", " MARTA "}},
               QJsonArray{QJsonObject{{"material", "Alumínio"}, {"quantity", 10}, {"unitPrice", 32.15},
                                      {"total", 321.5}}},
               QJsonObject{{"codigo_autenticacao", "QQ11"}});
    OrdersDetailsScreen *screen = open(u"31"_s);

    // The view masks the money and offers neither share nor preview.
    EXPECT_TRUE(screen->restrictedPurchaseView());
    EXPECT_TRUE(findLabel(screen, u"Total: ••••••"_s));
    // The share button exists but is hidden, whereas the card for sending images is not created at
    // all, hence the two different checks.
    EXPECT_FALSE(screen->findChild<QToolButton *>(u"orderDetailsShare"_s)->isVisibleTo(screen));
    EXPECT_FALSE(screen->findChild<QWidget *>(u"orderDetailsSendImagesCard"_s));

    runTask(screen->printCoupon());
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }));
    const QByteArray stream = printer.received();
    EXPECT_TRUE(stream.contains("31"));
    // The absence is checked over the whole stream sent to the printer, so a price in any line or
    // in the total would be caught. The header keeps the restricted mark that the print put there.
    EXPECT_FALSE(stream.contains("R$"));
    const QJsonObject header = *screen->controller().state().header;
    EXPECT_EQ(header.value(u"modo_restrito"_s), QJsonValue(true));
    EXPECT_EQ(header.value(u"operatorName"_s).toString(), u"Marta Lima"_s);
}

TEST_F(OrderDetailsScreenTest, TheShareTakesTheOrdersPhotosAndLeavesOtherFiles) {
    auto share = std::make_shared<RecordingShare>();
    AppScope::root().overrideInstance<CouponWhatsAppShare>(share);
    serveSale();
    // Of four attachments two are photos. The PDF and the nameless entry are dropped, the
    // extension counts in capitals too, and "../FOTO.JPG" must lose its path before it becomes a
    // file name.
    service.on("GET", u"/api/orders/77/attachments"_s,
               FakeReply::json(QJsonObject{{"attachments", QJsonArray{
                   QJsonObject{{"name", "../FOTO.JPG"}},
                   QJsonObject{{"name", "termo.pdf"}},
                   QJsonObject{{"name", "balanca.webp"}},
                   QJsonObject{{"name", ""}},
               }}}));
    // The content echoes the name that was asked for. This lets the test see that the service
    // received the full "../FOTO.JPG", although the shared file is called only "FOTO.JPG".
    service.on("GET", u"/api/orders/77/attachments/content"_s, [](const RecordedRequest &r) {
        return FakeReply::text(r.query.queryItemValue(u"name"_s, QUrl::FullyDecoded).toUtf8() + "-bytes", 200, "application/octet-stream");
    });
    OrdersDetailsScreen *screen = open(u"77"_s);

    // With the box unticked the share goes out without files, and the list of attachments is not
    // even requested. As this call adds no files to the recorder, the count of 2 further down
    // belongs to the second share alone.
    runTask(screen->shareCouponViaWhatsApp());
    EXPECT_EQ(share->calls, 1);
    EXPECT_TRUE(share->files.isEmpty());
    EXPECT_EQ(service.count("GET", u"/api/orders/77/attachments"_s), 0);

    auto *check = screen->findChild<QAbstractButton *>(u"orderDetailsSendImages"_s);
    ASSERT_TRUE(check);
    click(check);
    ASSERT_TRUE(screen->controller().state().sendImages);
    runTask(screen->shareCouponViaWhatsApp());
    ASSERT_EQ(share->calls, 2);
    ASSERT_EQ(share->files.size(), 2);
    // The names reach the share bare and safe, their bytes intact.
    EXPECT_EQ(share->files.at(0).first, u"FOTO.JPG"_s);
    EXPECT_EQ(share->files.at(0).second, QByteArray("../FOTO.JPG-bytes"));
    EXPECT_EQ(share->files.at(1).first, u"balanca.webp"_s);
    // Two reads of content for four entries: the files left out were not downloaded first.
    EXPECT_EQ(service.count("GET", u"/api/orders/77/attachments/content"_s), 2);
}

TEST_F(OrderDetailsScreenTest, TheShareOfAFreshlyOpenedOrderNamesTheOperatorAsTheReceiptDoes) {
    auto share = std::make_shared<RecordingShare>();
    AppScope::root().overrideInstance<CouponWhatsAppShare>(share);
    signIn(false);
    // The order knows its operator only by the login "marta". The full name has to be found
    // through the signed-in account.
    serveOrder(u"52"_s,
               QJsonObject{{"orderNumber", "52"}, {"type", "sale"}, {"total", 80.0}, {"usuario", "marta"}},
               QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 2}, {"unitPrice", 40}, {"total", 80}}},
               QJsonObject{});
    OrdersDetailsScreen *screen = open(u"52"_s);

    // Shared before anything was printed or previewed: the person's name, not the login.
    runTask(screen->shareCouponViaWhatsApp());
    ASSERT_EQ(share->calls, 1);
    ASSERT_TRUE(share->operatorName);
    EXPECT_EQ(*share->operatorName, u"Marta Lima"_s);
}

TEST_F(OrderDetailsScreenTest, ChoosingAnAccountRowSavesItOnTheOrderAndReloads) {
    serveOrder(u"40"_s, QJsonObject{{"orderNumber", "40"}, {"type", "compra"}, {"total", 80.0}}, QJsonArray{},
               QJsonObject{});
    // One payee with one bank account, which makes a single row in the list. The reply's totals, 3
    // registered and 1 matching, feed the "1 de 1 (total cadastros: 3)" line of the dialog.
    const QJsonObject payee{
        {"id", 15},
        {"nome_completo", "José Lima"},
        {"cpf_cnpj", "12345678909"},
        {"telefone", "11987654321"},
        {"bancos", "Caixa"},
        {"contas", QJsonArray{QJsonObject{{"banco_nome", "Caixa"}, {"banco_codigo", "104"}, {"agencia", "0001"},
                                          {"conta", "12345-X"}, {"tipo_conta", "corrente"}}}},
    };
    service.on("GET", u"/api/usuarios-pagamento"_s,
               FakeReply::json(QJsonObject{{"data", QJsonArray{payee}}, {"total_cadastros", 3},
                                           {"total_filtrados", 1}}));
    service.on("POST", u"/api/orders/40/payment"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    OrdersDetailsScreen *screen = open(u"40"_s);
    // Taken after the first load, so that any further read of the order can be put down to the
    // saving.
    const int readsBefore = service.count("GET", u"/api/orders/40"_s);

    // The task is started but not waited for, since it ends only once a row has been chosen in its
    // dialog. It is kept in a variable and run to its end after the click; waiting here would
    // block the test.
    auto choosing = screen->selectAndApplyBeneficiary(u"40"_s);
    QuarvDialogRoute *route = waitForRoute(u"Selecionar beneficiário"_s);
    ASSERT_TRUE(route);
    auto *list = route->findChild<QListWidget *>(u"orderPayeeList"_s);
    // The rows come with the service's answer, after the dialog is up. Until one is there, item(0)
    // would give null.
    ASSERT_TRUE(waitUntil([&] { return list && list->isVisible() && list->count() == 1; }));
    EXPECT_TRUE(findLabel(route, u"Exibindo 1 de 1 (total cadastros: 3)"_s));
    QListWidgetItem *item = list->item(0);
    const QRect rect = list->visualItemRect(item);
    // Mouse events of an item view belong to its viewport, and visualItemRect gives the row in the
    // viewport's coordinates.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
    runTask(std::move(choosing));

    const RecordedRequest sent = service.lastRequest("POST", u"/api/orders/40/payment"_s);
    const QJsonObject body = sent.json().toObject();
    // The row is saved as a bank payment: the payee's id together with the account's bank, code,
    // branch and number. The letter in "12345-X" and the leading zeros of "0001" survive because
    // these travel as text. No Pix key may go along with a bank account.
    EXPECT_EQ(body.value(u"tipo_pagamento"_s).toString(), u"banco"_s);
    EXPECT_EQ(body.value(u"pagamento_id"_s).toInt(), 15);
    EXPECT_EQ(body.value(u"banco_nome"_s).toString(), u"Caixa"_s);
    EXPECT_EQ(body.value(u"banco_codigo"_s).toString(), u"104"_s);
    EXPECT_EQ(body.value(u"agencia"_s).toString(), u"0001"_s);
    EXPECT_EQ(body.value(u"conta"_s).toString(), u"12345-X"_s);
    EXPECT_FALSE(body.contains(u"chave_pix"_s));
    EXPECT_TRUE(waitForSnack(Texts::kPayeeSaved));
    EXPECT_GT(service.count("GET", u"/api/orders/40"_s), readsBefore);
}

}  // namespace
