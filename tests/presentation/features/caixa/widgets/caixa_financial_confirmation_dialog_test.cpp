// The payment confirmation dialog offscreen: what it shows and fills as the
// cashier types, and the payment by code through it against the fake service.
#include "feedback_recorder.h"
#include "form_parts.h"
#include "quarv_dialog_test_helpers.h"
#include "scripted_write_prompt.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/entities/user_account.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Paths and titles shared by the tests. The 55 in the two credit paths is the clienteId of
// kPurchase500, so the two must change together.
const QString kByCode = u"/api/caixa/payment-by-code"_s;
const QString kStatus = u"/api/caixa/session/status"_s;
const QString kConfirmPaymentPath = u"/api/caixa/confirm-payment"_s;
const QString kSimular = u"/api/clients/55/credito/simular"_s;
const QString kSolicitar = u"/api/clients/55/credito/solicitar"_s;
const QString kPurchaseTitle = u"Confirmação financeira — Compra"_s;
const QString kSaleTitle = u"Confirmação financeira — Venda"_s;

// A file picker that hands over one prepared file.
class PreparedFilePicker final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<ArquivoEscolhido>> escolherArquivo(QWidget *, QString, QStringList) override {
        // Counts the requests for a file, so a test can tell that a declined proof did not open
        // the picker.
        ++asked;
        // The hex escape ends before the P, which is no hex digit, so the content starts with the
        // single byte 0x89. That byte is not valid UTF-8 on its own, so an upload that passed the
        // file through text would not keep it.
        std::optional<ArquivoEscolhido> file = ArquivoEscolhido{u"pix.png"_s, QByteArray("\x89PNG-proof"), QString()};
        co_return file;
    }
    int asked = 0;
};

// Whether a visible route shows the text now, after the events waiting.
bool routeOpen(const QString &text) {
    // Most callers expect false. Without this wait a dialog that opens a moment later would be
    // missed and the check would pass too early.
    pumpEvents(100ms);
    for (QuarvDialogRoute *route : visibleRoutes()) {
        if (routeShows(route, text)) {
            return true;
        }
    }
    return false;
}

// The WCAG contrast ratio of two colours.
double contrastRatio(const QColor &a, const QColor &b) {
    const auto luminance = [](const QColor &c) {
        // Turns a channel between 0 and 1 into linear light: a straight line for very dark values,
        // a power curve above them. The weights on the next line apply to linear values.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top whichever argument it was, so the order of a and b does not
    // matter. White on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A wheel turn delivered to the window under the pointer, as the platform
// does: a spontaneous event, which Qt passes on to the parents of a widget
// that leaves it unaccepted (a sent one stops at the first widget).
void turnWheelOver(QWidget *target, int steps) {
    QWidget *window = target->window();
    // The event goes to the window, so the position has to be in the window's coordinates. The
    // window then finds the widget under that point, which means the target must be scrolled into
    // view first.
    const QPointF local = target->mapTo(window, target->rect().center());
    // One wheel notch is 120 units. The sign is turned round so that a positive step scrolls down:
    // 2 steps send -240.
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() is called directly because sendEvent() would clear the spontaneous flag set on the
    // line above.
    QCoreApplication::instance()->notify(window->windowHandle(), &event);
    pumpEvents();
}

// Fixture for the dialog alone: a logged-in master user, an open cash session and a service that
// accepts the payment. openDialog() starts the dialog and keeps its task, the static helpers act
// on the route as a user would, and closed() collects the payload after a button has ended it.
class CaixaFinancialConfirmationDialogTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "12");
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"master"_s;
        account.fullName = u"Marta Lima"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kCashPurchaseFinalizeReceiptKey, u"nao_imprimir"_s));
        service.on("GET", kStatus, FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 5}}));
        // The default answer to a payment. A test that needs other fields registers the same path
        // again before it confirms.
        service.on("POST", kConfirmPaymentPath, FakeReply::json(QJsonObject{{"status", "confirmed"}, {"movementId", 77}}));
        // The size matters to the layout tests: the dialog takes its height from this window, and
        // one test makes it smaller to force scrolling.
        host.resize(1200, 1000);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
        // The wedge service is one instance for the whole process. A pause left by a test that
        // stopped early would carry over into the next one.
        GlobalCupomWedgeService::instance().setPaused(false);
    }

    // Opens the dialog for a lookup; the route and its form once shown.
    QuarvDialogRoute *openDialog(const QJsonObject &lookup, bool sessionOpen = true) {
        CaixaFinancialConfirmRequest request;
        request.lookup = CaixaPaymentLookup::fromJson(lookup);
        request.hasOpenSession = sessionOpen;
        // The title depends on the kind of the lookup, so waiting for it also checks that a
        // purchase or a sale opened as such.
        const QString title = request.lookup.isPurchase() ? kPurchaseTitle : kSaleTitle;
        // The task is kept because the dialog must stay open while the test works on it. Finish it
        // with closed() before opening another, since emplace() replaces the one held.
        m_opening.emplace(showCaixaFinancialConfirmationDialog(&host, std::move(request)));
        return waitForRoute(title);
    }

    // Accepts a null route and then gives null. summary() uses the result at once, so a test
    // asserts the route before asking for the summary.
    static CaixaFinancialConfirmationForm *formOf(QuarvDialogRoute *route) {
        return route ? route->findChild<CaixaFinancialConfirmationForm *>() : nullptr;
    }

    // The fields carry their visible label as object name, for example "Valor 1". The result is
    // null if there is no such field.
    static QLineEdit *field(QuarvDialogRoute *route, const QString &name) {
        return route->findChild<QLineEdit *>(name);
    }

    // Replaces a field's text as a person does: a click into it, select all, type.
    static void typeInto(QuarvDialogRoute *route, const QString &name, const QString &text) {
        QLineEdit *edit = field(route, name);
        // A failed ASSERT leaves this helper, not the test that called it. The test goes on with
        // the failure recorded.
        ASSERT_TRUE(edit) << name.toStdString();
        // The click goes to a point in the window, so a field scrolled out of the body has to be
        // brought into view first.
        scrollIntoView(edit);
        clickThroughWindow(edit);
        pressKeyThroughWindow(route, Qt::Key_A, Qt::ControlModifier);
        // Typing nothing would leave the selected text in place, so emptying a field needs a key
        // of its own.
        if (text.isEmpty()) {
            pressKeyThroughWindow(route, Qt::Key_Backspace);
        } else {
            typeThroughWindow(route, text);
        }
    }

    static void press(QuarvDialogRoute *route, const QString &label) {
        QAbstractButton *button = findButton(route, label);
        ASSERT_TRUE(button) << label.toStdString();
        scrollIntoView(button);
        clickThroughWindow(button);
    }

    // The summary's lines with plain spaces, as the currency's own spaces read.
    static QString summary(QuarvDialogRoute *route) {
        return formOf(route)->summaryText().replace(QChar(0xa0), u' ');
    }

    // Waits for the dialog started by openDialog() and gives its payload, which is empty after
    // "Cancelar". Call it once per opening and after the button is pressed, as nothing else would
    // end the wait.
    std::optional<CaixaFinancialConfirmPayload> closed() {
        EXPECT_TRUE(m_opening.has_value());
        std::optional<CaixaFinancialConfirmPayload> payload = runTask(std::move(*m_opening));
        m_opening.reset();
        return payload;
    }

    // Reads the body of the latest payment sent, so it makes sense after a confirmation has gone
    // through.
    QJsonObject lastConfirmation() { return service.lastRequest("POST", kConfirmPaymentPath).json().toObject(); }

    QWidget host;

private:
    // Declared after host, so it is destroyed before it: the task is released while its parent
    // window still exists.
    std::optional<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>> m_opening;
};

// A purchase without paymentParts: the dialog then starts with a single PIX part over the full
// 500. Tests that need other parts insert them into a copy.
const QJsonObject kPurchase500{{"kind", "compra"}, {"number", "4000"}, {"valorFinal", 500}, {"clienteId", 55},
                               {"name", "Sucata Boa Vista"}};

// Each block opens its own dialog and ends it with "Cancelar" and closed(), so no typed amount
// carries over into the next block.
TEST_F(CaixaFinancialConfirmationDialogTest, AmountsFollowTheLookupAndTheCashiersTyping) {
    {
        // Both amounts are given and differ. For a purchase the dialog starts from valorFinal, so
        // 900 is shown as the original value and 1000 is not used for it.
        QuarvDialogRoute *route =
            openDialog(QJsonObject{{"kind", "compra"}, {"valorFinal", 900}, {"valorOriginal", 1000}});
        ASSERT_TRUE(route);
        EXPECT_TRUE(summary(route).contains(u"Valor original: R$ 900,00"_s)) << summary(route).toStdString();
        EXPECT_EQ(field(route, u"Valor 1"_s)->text(), u"900,00"_s);
        press(route, u"Cancelar"_s);
        EXPECT_FALSE(closed());
    }
    {
        QuarvDialogRoute *route =
            openDialog(QJsonObject{{"kind", "venda"}, {"valorOriginal", 500}, {"valorRecebido", 200}});
        ASSERT_TRUE(route);
        // 500 less a discount of 50 is a final value of 450, and the 200 already received leaves
        // 250 pending. The discount comes off the sale, not off what was received.
        typeInto(route, u"Valor desconto"_s, u"50"_s);
        EXPECT_TRUE(summary(route).contains(u"= Valor final: R$ 450,00"_s)) << summary(route).toStdString();
        EXPECT_TRUE(summary(route).contains(u"Já recebido anteriormente: R$ 200,00"_s));
        EXPECT_TRUE(summary(route).contains(u"Saldo pendente: R$ 250,00"_s));
        press(route, u"Cancelar"_s);
        closed();
    }
    {
        QuarvDialogRoute *route = openDialog(QJsonObject{{"kind", "compra"}, {"valorFinal", 200},
                                                         {"clientAccount", QJsonObject{{"dividaPendente", 300}}}});
        ASSERT_TRUE(route);
        // 200 less 20 leaves 180 to pay, which is below the debt of 300. The whole 180 therefore
        // goes against the debt, and the payment part is left empty because nothing remains for
        // it.
        typeInto(route, u"Valor desconto"_s, u"20"_s);
        press(route, u"Abater dívida existente"_s);
        EXPECT_EQ(field(route, u"Valor a abater"_s)->text(), u"180,00"_s);
        EXPECT_TRUE(field(route, u"Valor 1"_s)->text().isEmpty());
        press(route, u"Cancelar"_s);
        closed();
    }
    {
        QuarvDialogRoute *route = openDialog(QJsonObject{{"kind", "venda"}, {"value", 100}});
        ASSERT_TRUE(route);
        EXPECT_TRUE(findLabel(route, u"Máx.: R$\u00a0100,00"_s));
        // 150 is more than the 100 still due, so the field is cut back to 100,00 while the cashier
        // types.
        typeInto(route, u"Valor 1"_s, u"150"_s);
        EXPECT_EQ(field(route, u"Valor 1"_s)->text(), u"100,00"_s);
        press(route, u"+ Adicionar forma de pagamento"_s);
        // With two parts the second takes what the first leaves: 100 less 60 is 40. The receipt
        // therefore still totals 100.
        typeInto(route, u"Valor 1"_s, u"60"_s);
        EXPECT_EQ(field(route, u"Valor 2"_s)->text(), u"40,00"_s);
        EXPECT_TRUE(summary(route).contains(u"Neste recebimento: R$ 100,00"_s));
        press(route, u"Cancelar"_s);
        closed();
    }
    {
        const QJsonArray parts{QJsonObject{{"method", "pix"}, {"value", 300}},
                               QJsonObject{{"method", "dinheiro"}, {"value", 200}},
                               QJsonObject{{"method", "cheque"}, {"value", 500}}};
        // The session is closed here. The cash part turns into PIX and keeps its 200, while the
        // cheque part keeps its method.
        QuarvDialogRoute *route =
            openDialog(QJsonObject{{"kind", "compra"}, {"valorFinal", 1000}, {"paymentParts", parts}}, false);
        ASSERT_TRUE(route);
        EXPECT_EQ(route->findChild<QComboBox *>(u"caixa_pay_method_1"_s)->currentText(), u"PIX"_s);
        EXPECT_EQ(route->findChild<QComboBox *>(u"caixa_pay_method_2"_s)->currentText(), u"Cheque"_s);
        EXPECT_EQ(field(route, u"Valor 2"_s)->text(), u"200,00"_s);
        EXPECT_TRUE(findLabel(route, u"Caixa fechado: permitido apenas PIX ou transferência."_s));
        press(route, u"Cancelar"_s);
        closed();
    }
}

TEST_F(CaixaFinancialConfirmationDialogTest, AFieldThatDoesNotReadRefusesTheConfirmation) {
    QuarvDialogRoute *route = openDialog(kPurchase500);
    ASSERT_TRUE(route);
    typeInto(route, u"Valor desconto"_s, u"abc"_s);
    // The dialog's own writes leave the typed text alone.
    EXPECT_EQ(field(route, u"Valor desconto"_s)->text(), u"abc"_s);
    // A discount that cannot be read changes no other amount: the part still holds the full 500.
    EXPECT_EQ(field(route, u"Valor 1"_s)->text(), u"500,00"_s);
    press(route, u"Confirmar"_s);
    // The message names the field by its label, so the cashier knows which one to correct.
    EXPECT_EQ(formOf(route)->errorText(), u"Valor inválido em Valor desconto."_s);
    EXPECT_TRUE(findLabel(route, u"Valor inválido em Valor desconto."_s));
    EXPECT_FALSE(routeOpen(u"Confirmação de pagamento"_s));

    typeInto(route, u"Valor desconto"_s, u"1.000"_s);
    typeInto(route, u"Motivo"_s, u"acordo"_s);
    typeInto(route, u"Valor 1"_s, u"200"_s);
    press(route, u"Confirmar"_s);
    // "1.000" reads as a thousand: the discount takes the whole purchase.
    EXPECT_EQ(formOf(route)->errorText(), QString());
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    EXPECT_TRUE(routeShows(sure, u"Desconto comercial: R$\u00a01.000,00 (acordo)"_s));
    press(sure, u"Voltar"_s);
    press(route, u"Cancelar"_s);
    closed();
}

// The body takes the height the window allows and scrolls, with the message
// line under it: a message that appears leaves "Confirmar" under the pointer,
// and it stays until the next "Confirmar".
TEST_F(CaixaFinancialConfirmationDialogTest, AMessageLeavesConfirmarUnderThePointer) {
    QuarvDialogRoute *route = openDialog(kPurchase500);
    ASSERT_TRUE(route);
    QAbstractButton *confirm = findButton(route, u"Confirmar"_s);
    ASSERT_TRUE(confirm);
    // The clicks are counted at the button itself, so the test can tell a click that missed from a
    // validation that gave the same message.
    int presses = 0;
    QObject::connect(confirm, &QAbstractButton::clicked, confirm, [&presses] { ++presses; });
    pumpEvents();
    // The box is the window's height less 64, whatever the body holds.
    EXPECT_EQ(route->contentGeometry().height(), host.height() - 64);
    QWidget *window = confirm->window();
    const QPoint pointer = confirm->mapTo(window, confirm->rect().center());
    // The same point is kept twice: pointer, in window coordinates, for sending clicks, and
    // onScreen, in global ones, for checking that the button has not moved.
    const QPoint onScreen = confirm->mapToGlobal(confirm->rect().center());
    // Clicks the remembered point and does not look for the button again, as press() would. A
    // button pushed away by the message would then be missed, which is what the test has to
    // notice.
    const auto clickWhereItStood = [&] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointer);
        pumpEvents();
    };

    typeInto(route, u"Valor desconto"_s, u"abc"_s);
    clickWhereItStood();
    // Checked with ASSERT because the positions compared below mean nothing if the first click did
    // not land.
    ASSERT_EQ(presses, 1);
    EXPECT_EQ(formOf(route)->errorText(), u"Valor inválido em Valor desconto."_s);
    QLabel *error = route->findChild<QLabel *>(u"caixaConfirmationError"_s);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(confirm->mapToGlobal(confirm->rect().center()), onScreen) << "the message moved \"Confirmar\"";
    // Under the body, above the buttons, with its whole line shown.
    auto *scroll = route->findChild<QScrollArea *>(u"caixaConfirmationScroll"_s);
    ASSERT_TRUE(scroll);
    // Both positions are mapped to the route, so they can be compared: the message starts at or
    // below the end of the scroll area and ends at or above the top of the button.
    EXPECT_GE(error->mapTo(route, QPoint(0, 0)).y(), scroll->mapTo(route, QPoint(0, scroll->height())).y());
    EXPECT_LE(error->mapTo(route, QPoint(0, error->height())).y(), confirm->mapTo(route, QPoint(0, 0)).y());
    // The label wraps, so the height it needs depends on its width. A smaller height would cut the
    // text.
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));

    // Typing does not take the message away; the next "Confirmar" there
    // reaches the button and validates again.
    typeInto(route, u"Valor desconto"_s, u"10"_s);
    pumpEvents();
    EXPECT_EQ(formOf(route)->errorText(), u"Valor inválido em Valor desconto."_s);
    EXPECT_TRUE(error->isVisible());
    clickWhereItStood();
    EXPECT_EQ(presses, 2) << "a second click where \"Confirmar\" stood missed it";
    EXPECT_EQ(formOf(route)->errorText(), u"Informe o motivo do desconto comercial."_s);
    EXPECT_EQ(confirm->mapToGlobal(confirm->rect().center()), onScreen);
    EXPECT_FALSE(routeOpen(u"Confirmação de pagamento"_s));
    press(route, u"Cancelar"_s);
    closed();
}

TEST_F(CaixaFinancialConfirmationDialogTest, AWeightTheSheetWritesReadsBackAsWritten) {
    CaixaPaymentLookup lookup = CaixaPaymentLookup::fromJson(
        QJsonObject{{"kind", "compra"},
                    {"valorFinal", 600},
                    {"items", QJsonArray{QJsonObject{{"id", 1}, {"material", "COBRE"}, {"quantity", 120},
                                                     {"unitPrice", 5}, {"total", 600}}}}});
    CaixaPurchaseReviewState review;
    // The sheet writes the weight with three decimals after a comma. Reading "120,000" with the
    // comma as a thousands mark would give 120000, so the test goes through the text and back to
    // the number.
    review.load(lookup, 600);
    ASSERT_EQ(review.count(), 1);
    EXPECT_EQ(review.items().at(0).qtyText, u"120,000"_s);
    EXPECT_DOUBLE_EQ(review.itemQty(0), 120);
}

// Runs the whole payment by code, from the lookup to the confirmation and the steps after it.
// openByCode() starts it and result() waits for its end, with the test answering the dialogs in
// between.
class CaixaPaymentByCodeThroughTheDialogTest : public CaixaFinancialConfirmationDialogTest {
protected:
    // The reply belongs to the path, not to a code, so a scan of 4001 gets the same lookup as
    // 4000.
    void serveLookup(const QJsonObject &lookup) { service.on("GET", kByCode, FakeReply::json(lookup)); }

    void openByCode() {
        m_paying.emplace(openCaixaPaymentByCode(&host, u"4000"_s, AppScope::root()));
    }

    // Blocks until the payment has ended, so the last dialog must have been answered or a newer
    // scan must have ended it. The task is used up here, and openByCode() is needed before the
    // next call.
    CaixaPaymentByCodeResult result() {
        CaixaPaymentByCodeResult r = runTask(std::move(*m_paying));
        m_paying.reset();
        return r;
    }

private:
    std::optional<QCoro::Task<CaixaPaymentByCodeResult>> m_paying;
};

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, ConfirmingSendsThePartsTheDateAndAFreshKey) {
    serveLookup(kPurchase500);
    // Runs once with the wedge free and once with it already paused. The second round tells
    // putting the former state back from simply ending the pause.
    for (const bool pausedBefore : {false, true}) {
        // The same code again is a new payment for this test.
        forgetConfirmedOrder(AppScope::root(), u"4000"_s);
        // The log is emptied so that the count of one payment holds for this round alone.
        service.clearLog();
        GlobalCupomWedgeService::instance().setPaused(pausedBefore);
        openByCode();
        QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(GlobalCupomWedgeService::instance().paused());

        // "Voltar" leaves everything as typed.
        typeInto(route, u"Valor desconto"_s, u"0,00"_s);
        press(route, u"Confirmar"_s);
        QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
        ASSERT_TRUE(sure);
        EXPECT_TRUE(routeShows(sure, u"Pedido 4000"_s));
        EXPECT_TRUE(routeShows(sure, u"Cliente / fornecedor: Sucata Boa Vista"_s));
        press(sure, u"Voltar"_s);
        // The next confirmation has the same title. Waiting until this one is gone keeps the later
        // waitForRoute() from finding the old route.
        ASSERT_TRUE(waitUntil([&] { return !stillOpen(sure); }));
        EXPECT_TRUE(route->isVisible());
        EXPECT_EQ(field(route, u"Valor desconto"_s)->text(), u"0,00"_s);
        EXPECT_EQ(service.count("POST", kConfirmPaymentPath), 0);

        // An emptied discount counts as none, just as "0,00" did above: the confirmation opens and
        // the part is still 500.
        typeInto(route, u"Valor desconto"_s, QString());
        press(route, u"Confirmar"_s);
        sure = waitForRoute(u"Confirmação de pagamento"_s);
        ASSERT_TRUE(sure);
        EXPECT_TRUE(routeShows(sure, u"• PIX: R$\u00a0500,00"_s));
        press(sure, u"Confirmar"_s);
        EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
        EXPECT_EQ(GlobalCupomWedgeService::instance().paused(), pausedBefore);

        ASSERT_EQ(service.count("POST", kConfirmPaymentPath), 1);
        const RecordedRequest sent = service.lastRequest("POST", kConfirmPaymentPath);
        const QJsonObject body = sent.json().toObject();
        // The whole array is compared, so a further part or an extra key inside the part would
        // fail too.
        EXPECT_EQ(body.value("paymentParts").toArray(),
                  (QJsonArray{QJsonObject{{"method", "pix"}, {"value", 500}}}));
        // The date goes out as year-month-day and time with a blank between them, with no T,
        // fraction or zone. The anchors refuse anything added at either end.
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s)
                        .match(body.value("dataPagamento").toString())
                        .hasMatch())
            << body.value("dataPagamento").toString().toStdString();
        EXPECT_FALSE(body.contains("creditoSolicitacaoId"));
        const QString key = QString::fromUtf8(sent.header("Idempotency-Key"));
        // The pattern is that of a random UUID: the third group starts with the version, 4, and
        // the fourth with 8, 9, a or b for the variant.
        EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s)
                        .match(key)
                        .hasMatch())
            << key.toStdString();
    }
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, ANewerScanEndsTheDialogAndWhatItOpened) {
    serveLookup(kPurchase500);
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(route);
    press(route, u"Confirmar"_s);
    // Held through a QPointer because the newer scan ends this dialog from outside the test, and
    // the route may be deleted before it is looked at again.
    QPointer<QuarvDialogRoute> sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    // Started while two dialogs of the first payment are open. The first payment then has to end
    // by itself: the test presses nothing more in it and result() below still returns.
    auto newer = openCaixaPaymentByCode(&host, u"4001"_s, AppScope::root());
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::cancelled);
    EXPECT_TRUE(waitUntil([&] { return !stillOpen(sure); }));
    QuarvDialogRoute *second = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(second);
    press(second, u"Cancelar"_s);
    runTask(std::move(newer));
    EXPECT_EQ(service.count("POST", kConfirmPaymentPath), 0);
    // Checked after both payments have ended. The second one began while the first held the pause,
    // so it must not leave that pause behind.
    EXPECT_FALSE(GlobalCupomWedgeService::instance().paused());
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, AnUnavailableCreditAnalysisIsAskedAboutNeverSkipped) {
    QJsonObject lookup = kPurchase500;
    // The whole 500 is barter, so a credit analysis is needed. insert() works on the copy and
    // leaves kPurchase500 as it is for the other tests.
    lookup.insert("paymentParts", QJsonArray{QJsonObject{{"method", "permuta"}, {"value", 500}}});
    serveLookup(lookup);
    service.on("POST", kSimular, FakeReply::json(QJsonObject{{"message", "fora"}}, 503));
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->findChild<QComboBox *>(u"caixa_pay_method_0"_s)->currentText(), u"Permuta"_s);

    press(route, u"Confirmar"_s);
    QuarvDialogRoute *asked = waitForRoute(u"Análise de crédito indisponível."_s);
    ASSERT_TRUE(asked);
    EXPECT_EQ(service.count("POST", kSimular), 1);
    press(asked, u"Voltar"_s);
    // Waits until the question is gone and the payment dialog alone is left. This makes sure that
    // the second "Confirmar" is not pressed under the old question.
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().size() == 1; }));
    EXPECT_TRUE(route->isVisible());
    // "Voltar" must not count as consent: the flow returns to the payment dialog and not to the
    // final confirmation.
    EXPECT_FALSE(routeOpen(u"Confirmação de pagamento"_s));

    // Going on without the analysis pays without a credit request.
    press(route, u"Confirmar"_s);
    asked = waitForRoute(u"Análise de crédito indisponível."_s);
    ASSERT_TRUE(asked);
    press(asked, u"Continuar sem análise"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    press(sure, u"Confirmar"_s);
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
    EXPECT_FALSE(lastConfirmation().contains("creditoSolicitacaoId"));
    // No analysis means no credit request either, so the payment carries no request id and nothing
    // was registered with the client.
    EXPECT_EQ(service.count("POST", kSolicitar), 0);
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, ACreditRefusedByTheAnalysisGoesOnlyWithTheCashiersOverride) {
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ScriptedWritePrompt>(true));
    QJsonObject lookup = kPurchase500;
    lookup.insert("paymentParts", QJsonArray{QJsonObject{{"method", "permuta"}, {"value", 500}}});
    serveLookup(lookup);
    service.on("POST", kSimular,
               FakeReply::json(QJsonObject{{"decisao", QJsonObject{{"codigo", "NEGAR"}, {"rotulo", "Negar"}}},
                                           {"valorSolicitado", 500}}));
    service.on("POST", kSolicitar, FakeReply::json(QJsonObject{{"solicitacaoId", 44}}));
    // Replaces the fixture's reply, because the test also needs creditoConcessaoMovimentoId in it.
    // With this reply the credit request is linked once the payment is confirmed.
    service.on("POST", kConfirmPaymentPath,
               FakeReply::json(QJsonObject{{"status", "confirmed"}, {"creditoConcessaoMovimentoId", 91}}));
    // The 44 in the path is the solicitacaoId of the reply above. The id passes from that reply
    // into the payment's body and from there into this path.
    service.on("POST", u"/api/clients/55/credito/solicitacoes/44/vincular"_s, FakeReply::json(QJsonObject{}));
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(route);
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *decision = waitForRoute(u"Simulacao de credito"_s);
    ASSERT_TRUE(decision);
    EXPECT_EQ(service.lastRequest("POST", kSimular).json().toObject().value("tipo_movimento").toString(),
              u"PERMUTA"_s);
    EXPECT_EQ(service.lastRequest("POST", kSimular).json().toObject().value("finalidade").toString(),
              u"Compra caixa 4000"_s);
    press(decision, u"Registrar mesmo assim"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    // The request is already registered when the final confirmation shows, before the payment is
    // sent. That order is needed because the payment has to carry the new id.
    EXPECT_EQ(service.lastRequest("POST", kSolicitar).json().toObject().value("motivo_override").toString(),
              u"Operador confirmou apesar da recomendacao NEGAR"_s);
    press(sure, u"Confirmar"_s);
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
    EXPECT_EQ(lastConfirmation().value("creditoSolicitacaoId").toInt(), 44);
    EXPECT_EQ(service.count("POST", u"/api/clients/55/credito/solicitacoes/44/vincular"_s), 1);
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, ASalesProofsAreAskedPartByPartAndUploadedAfterTheConfirmation) {
    auto picker = std::make_shared<PreparedFilePicker>();
    AppScope::root().overrideInstance<ArquivoPlataforma>(picker);
    serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}, {"value", 80}});
    // The receipt has as many parts as this payment sends, two, so both are its own. The test on
    // retries covers a receipt that had earlier parts.
    service.on("GET", u"/api/caixa/recebimentos/9/detalhes"_s,
               FakeReply::json(QJsonObject{{"pagamentoId", 9},
                                           {"partes", QJsonArray{QJsonObject{{"parte", 1}}, QJsonObject{{"parte", 2}}}}}));
    service.on("POST", u"/api/orders/4000/attachments"_s, FakeReply::json(QJsonObject{{"name", "pix.png"}}, 201));
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kSaleTitle);
    ASSERT_TRUE(route);
    typeInto(route, u"Valor 1"_s, u"50"_s);
    press(route, u"+ Adicionar forma de pagamento"_s);
    // The added part is filled with the rest of the sale: 80 less 50.
    EXPECT_EQ(field(route, u"Valor 2"_s)->text(), u"30,00"_s);
    QComboBox *second = route->findChild<QComboBox *>(u"caixa_pay_method_1"_s);
    second->setCurrentIndex(second->findData(u"dinheiro"_s));
    // Setting the index from code does not emit activated(), which Qt keeps for a choice made by
    // the user. It is emitted by hand so that the form learns of the change.
    emit second->activated(second->currentIndex());
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    press(sure, u"Confirmar"_s);

    // The question names the method and the amount, so waiting for its text also checks that the
    // parts are asked about in their order, PIX before cash.
    QuarvDialogRoute *first = waitForRoute(u"Deseja anexar comprovante para PIX (R$\u00a050,00)?"_s);
    ASSERT_TRUE(first);
    press(first, u"Sim, anexar"_s);
    QuarvDialogRoute *cash = waitForRoute(u"Deseja anexar comprovante para Dinheiro (R$\u00a030,00)?"_s);
    ASSERT_TRUE(cash);
    press(cash, u"Nao"_s);
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
    // One "Sim" and one "Nao": the picker opens for the first part and not for the second.
    EXPECT_EQ(picker->asked, 1);

    const QJsonArray sentParts = lastConfirmation().value("paymentParts").toArray();
    EXPECT_EQ(sentParts.size(), 2);
    const QList<RecordedRequest> uploads = service.requestsTo("POST", u"/api/orders/4000/attachments"_s);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.at(0).header("Content-Type").startsWith("multipart/form-data"));
    // Finding the exact bytes, with the leading 0x89, shows that the file went into the form
    // unchanged.
    EXPECT_TRUE(uploads.at(0).body.contains("\x89PNG-proof"));
    EXPECT_TRUE(uploads.at(0).body.contains("pix.png"));
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, APurchasesPartsAreCentavosAndMustMakeTheFinalValue) {
    serveLookup(QJsonObject{{"kind", "compra"}, {"number", "4000"}, {"valorFinal", 100}, {"name", "Sucata Boa Vista"}});
    // Cases that must not reach the payment, each with its message. 1000 and -900 add up to the
    // right 100, so the sum alone would accept them and every part has to be checked. 50,01 and
    // 49,98 are valid amounts but make 99,99, one centavo short.
    const struct {
        QStringList parts;
        QString error;
    } refused[] = {
        // A negative part would have paid 1000 out of the drawer.
        {{u"1000"_s, u"-900"_s}, u"Valor inválido em Valor 2."_s},
        {{u"50,01"_s, u"49,98"_s}, u"A soma das formas deve ser igual ao valor final."_s},
        {{u"100"_s, u"0,001"_s}, u"Valor inválido em Valor 2."_s},
        // One part is never quietly replaced by the total.
        {{u"abc"_s}, u"Valor inválido em Valor 1."_s},
        {{u"-5"_s}, u"Valor inválido em Valor 1."_s},
        {{u"1e9"_s}, u"Valor inválido em Valor 1."_s},
        // A third decimal is a mistyped amount, never rounded into one.
        {{u"33,333"_s, u"33,33"_s, u"33,34"_s}, u"Valor inválido em Valor 1."_s},
    };
    for (const auto &c : refused) {
        const std::string name = c.parts.join(u" + "_s).toStdString();
        openByCode();
        QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
        ASSERT_TRUE(route) << name;
        // The form opens with one part, so the loop starts at 1 and presses the button once for
        // each further part.
        for (qsizetype i = 1; i < c.parts.size(); ++i) {
            press(route, u"+ Adicionar forma de pagamento"_s);
        }
        // All parts are typed, from first to last, because typing in one part may fill another
        // one. The last text typed into a field is the one that counts.
        for (qsizetype i = 0; i < c.parts.size(); ++i) {
            typeInto(route, CaixaFinancialConfirmationState::partValueLabel(static_cast<int>(i)), c.parts.at(i));
        }
        press(route, u"Confirmar"_s);
        EXPECT_EQ(formOf(route)->errorText(), c.error) << name;
        EXPECT_TRUE(findLabel(route, c.error)) << name;
        EXPECT_FALSE(routeOpen(u"Confirmação de pagamento"_s)) << name;
        // A refused amount stays as the cashier typed it, neither corrected nor cleared, so it can
        // be compared with the message.
        EXPECT_EQ(field(route, u"Valor 1"_s)->text(), c.parts.first()) << name;
        press(route, u"Cancelar"_s);
        EXPECT_EQ(result(), CaixaPaymentByCodeResult::cancelled) << name;
    }
    // Covers all the refused cases together, since the log is not cleared inside the loop.
    EXPECT_EQ(service.count("POST", kConfirmPaymentPath), 0);

    openByCode();
    QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(route);
    press(route, u"+ Adicionar forma de pagamento"_s);
    press(route, u"+ Adicionar forma de pagamento"_s);
    typeInto(route, u"Valor 1"_s, u"33,33"_s);
    typeInto(route, u"Valor 2"_s, u"33,33"_s);
    // A third of 100 does not come out in centavos, so the last part takes the extra one: 33,33 +
    // 33,33 + 33,34 = 100,00.
    typeInto(route, u"Valor 3"_s, u"33,34"_s);
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure) << formOf(route)->errorText().toStdString();
    press(sure, u"Confirmar"_s);
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
    QList<qint64> sentCents;
    for (const QJsonValue &part : lastConfirmation().value("paymentParts").toArray()) {
        const double value = part.toObject().value("value").toDouble();
        // Exactly centavos: no third decimal goes out.
        EXPECT_DOUBLE_EQ(value * 100, std::round(value * 100)) << value;
        // The amounts travel as doubles, and 33.33 has no exact binary form. Rounding the product
        // gives the whole number of centavos, where a plain cast could drop one.
        sentCents.append(std::llround(value * 100));
    }
    EXPECT_EQ(sentCents, (QList<qint64>{3333, 3333, 3334}));
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, EnterOnTheFinalConfirmationConfirms) {
    serveLookup(kPurchase500);
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kPurchaseTitle);
    ASSERT_TRUE(route);
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    // No button is clicked or focused beforehand, so Return has to reach "Confirmar" from the
    // dialog as it opens.
    pressKeyThroughWindow(sure, Qt::Key_Return);
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);
    EXPECT_EQ(service.count("POST", kConfirmPaymentPath), 1);
}

TEST_F(CaixaPaymentByCodeThroughTheDialogTest, EachProofIsStoredAgainstItsOwnPartAlsoOnRetry) {
    auto picker = std::make_shared<PreparedFilePicker>();
    AppScope::root().overrideInstance<ArquivoPlataforma>(picker);
    serveLookup(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}, {"value", 80}});
    // Two parts were there before this payment; its own are 3 and 4.
    service.on("GET", u"/api/caixa/recebimentos/9/detalhes"_s,
               FakeReply::json(QJsonObject{{"pagamentoId", 9},
                                           {"partes", QJsonArray{QJsonObject{{"parte", 1}}, QJsonObject{{"parte", 2}},
                                                                 QJsonObject{{"parte", 3}}, QJsonObject{{"parte", 4}}}}}));
    int uploadsSeen = 0;
    // The counter lives in the test and is captured by reference, so the handler can tell the
    // first upload from the retry.
    service.on("POST", u"/api/orders/4000/attachments"_s, [&uploadsSeen](const RecordedRequest &) {
        // The first upload fails, so the proof goes again on "Tentar novamente".
        return ++uploadsSeen == 1 ? FakeReply::json(QJsonObject{{"message", "falhou"}}, 500)
                                  : FakeReply::json(QJsonObject{{"name", "pix.png"}}, 201);
    });
    openByCode();
    QuarvDialogRoute *route = waitForRoute(kSaleTitle);
    ASSERT_TRUE(route);
    typeInto(route, u"Valor 1"_s, u"50"_s);
    press(route, u"+ Adicionar forma de pagamento"_s);
    QComboBox *second = route->findChild<QComboBox *>(u"caixa_pay_method_1"_s);
    second->setCurrentIndex(second->findData(u"dinheiro"_s));
    emit second->activated(second->currentIndex());
    press(route, u"Confirmar"_s);
    QuarvDialogRoute *sure = waitForRoute(u"Confirmação de pagamento"_s);
    ASSERT_TRUE(sure);
    press(sure, u"Confirmar"_s);
    QuarvDialogRoute *pix = waitForRoute(u"Deseja anexar comprovante para PIX (R$\u00a050,00)?"_s);
    ASSERT_TRUE(pix);
    // Declining the first proof is what makes this case telling: counting proofs instead of parts
    // would store the cash proof under part 3.
    press(pix, u"Nao"_s);
    QuarvDialogRoute *cash = waitForRoute(u"Deseja anexar comprovante para Dinheiro (R$\u00a030,00)?"_s);
    ASSERT_TRUE(cash);
    press(cash, u"Sim, anexar"_s);
    // The payment counts as confirmed although the proof's upload failed. The missing proof is
    // dealt with afterwards, in a dialog of its own.
    EXPECT_EQ(result(), CaixaPaymentByCodeResult::confirmed);

    QuarvDialogRoute *retry = waitForRoute(CaixaPaymentByCodeTexts::proofsNotSent(u"4000"_s));
    ASSERT_TRUE(retry);
    press(retry, CaixaPaymentByCodeTexts::kRetry);
    // The retry runs after result() has returned, so there is no task to wait for and the test
    // watches the service's log instead.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo("POST", u"/api/orders/4000/attachments"_s).size() == 2; }));
    // Both uploads are checked, the failed one and the repeated one: the part and the method must
    // not change between the attempts.
    for (const RecordedRequest &upload : service.requestsTo("POST", u"/api/orders/4000/attachments"_s)) {
        QString parte;
        QString metodo;
        for (const FormPart &part : formParts(upload)) {
            if (part.name == u"parte"_s) {
                parte = QString::fromUtf8(part.value);
            } else if (part.name == u"metodo"_s) {
                metodo = QString::fromUtf8(part.value);
            }
        }
        EXPECT_EQ(parte, u"4"_s);
        EXPECT_EQ(metodo, u"dinheiro"_s);
    }
    // After a successful retry the dialog closes by itself. The test presses nothing more.
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

// "Dinheiro" picked from the method's list, then the wheel turned over the
// method (which keeps the focus after the pick) and over the form: the method
// stays "Dinheiro" and the turns scroll the dialog. Unfocused, the same.
TEST_F(CaixaFinancialConfirmationDialogTest, TheWheelNeverChangesAPickedPaymentMethod) {
    // A low window, so that the body is taller than its view and a wheel turn has something to
    // scroll.
    host.resize(900, 520);
    QuarvDialogRoute *route = openDialog(kPurchase500);
    ASSERT_TRUE(route);
    auto *method = route->findChild<QComboBox *>(u"caixa_pay_method_0"_s);
    ASSERT_TRUE(method);
    scrollIntoView(method);
    clickThroughWindow(method);
    QAbstractItemView *list = method->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    const int dinheiro = method->findData(u"dinheiro"_s);
    ASSERT_GE(dinheiro, 0);
    const QModelIndex entry = list->model()->index(dinheiro, 0);
    list->scrollTo(entry);
    QWidget *popup = list->window();
    // The open list is a window of its own, so the click goes to that window's handle and its
    // position is mapped there, not to the dialog.
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(popup, list->visualRect(entry).center()));
    ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
    ASSERT_EQ(method->currentData().toString(), u"dinheiro"_s);
    // The focus returns to the method once the list has closed. The first round of turns needs it,
    // since a focused combo box is the one that usually takes the wheel.
    ASSERT_TRUE(waitUntil([&] { return method->hasFocus(); }));

    auto *scroll = qobject_cast<QScrollArea *>(method->parentWidget());
    // Climbs the parents up to the nearest scroll area, which is the one that gets the wheel when
    // the method leaves it alone.
    for (QWidget *w = method->parentWidget(); w && !scroll; w = w->parentWidget()) {
        scroll = qobject_cast<QScrollArea *>(w);
    }
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the dialog must scroll at this size";
    bool scrolled = false;
    // Turns go both ways, so a change cannot hide because "Dinheiro" stands first or last in the
    // list.
    for (const int steps : {1, -1, 2, -2}) {
        const int before = bar->value();
        turnWheelOver(method, steps);
        EXPECT_EQ(method->currentData().toString(), u"dinheiro"_s) << steps;
        // The form's state is checked beside the combo box, because the state could change without
        // the widget showing it.
        EXPECT_EQ(formOf(route)->state().partSlots().at(0).method, u"dinheiro"_s) << steps;
        EXPECT_TRUE(method->hasFocus());
        // A turn towards an end already reached moves nothing, so it is enough that one of the
        // turns scrolled.
        scrolled = scrolled || bar->value() != before;
        // The turn may have carried the method out of view. It has to be back under the pointer
        // before the next one.
        scrollIntoView(method);
    }
    EXPECT_TRUE(scrolled) << "the turns scroll the dialog";
    turnWheelOver(field(route, u"Valor 1"_s), 1);
    turnWheelOver(scroll->viewport(), -1);
    EXPECT_EQ(method->currentData().toString(), u"dinheiro"_s);

    // A click into another field takes the focus away, for the second half of the test: an
    // unfocused method must neither change nor take the focus.
    clickThroughWindow(field(route, u"Valor desconto"_s));
    ASSERT_TRUE(waitUntil([&] { return !method->hasFocus(); }));
    scrollIntoView(method);
    turnWheelOver(method, 1);
    EXPECT_EQ(method->currentData().toString(), u"dinheiro"_s);
    EXPECT_FALSE(method->hasFocus()) << "a wheel turn takes no focus";
    press(route, u"Cancelar"_s);
    closed();
}

TEST_F(CaixaFinancialConfirmationDialogTest, TheDialogIsDrawnOnItsOwnPanelWithTheWholeBodyInView) {
    QuarvDialogRoute *route = openDialog(kPurchase500);
    ASSERT_TRUE(route);
    // An unreadable amount brings up the message line, so its colours can be measured as well and
    // the body has to fit with the message showing.
    typeInto(route, u"Valor 1"_s, u"abc"_s);
    press(route, u"Confirmar"_s);
    ASSERT_FALSE(formOf(route)->errorText().isEmpty());
    pumpEvents();
    const QImage shot = route->grab().toImage();
    // Widget positions are in logical pixels and the image is in device pixels. At a ratio of 2,
    // the point (100, 50) is read at (200, 100).
    const qreal ratio = shot.devicePixelRatio();
    // The background right beside each piece of text, against the text's colour.
    const auto backgroundBeside = [&](QWidget *widget) {
        // Three pixels from the right edge at half height, where the label's background is
        // expected and not its letters.
        const QPoint at = widget->mapTo(route, QPoint(widget->width() - 3, widget->height() / 2));
        return shot.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
    };
    QLabel *title = findLabel(route, kPurchaseTitle);
    QLabel *error = route->findChild<QLabel *>(u"caixaConfirmationError"_s);
    ASSERT_TRUE(title && error);
    // These are the WCAG limits: 3 for large text such as the title, 4.5 for text of normal size
    // such as the message.
    EXPECT_GE(contrastRatio(backgroundBeside(title), title->palette().color(QPalette::WindowText)), 3.0);
    EXPECT_GE(contrastRatio(backgroundBeside(error), error->palette().color(QPalette::WindowText)), 4.5);
    QAbstractButton *cancel = findButton(route, u"Cancelar"_s);
    ASSERT_TRUE(cancel);
    // Under the button row, in the dialog's bottom margin.
    const QPoint besideCancel = cancel->mapTo(route, QPoint(cancel->width() / 2, cancel->height() + 8));
    EXPECT_GE(contrastRatio(shot.pixelColor(QPoint(qRound(besideCancel.x() * ratio), qRound(besideCancel.y() * ratio))),
                            QColor(u"#DC2626"_s)),
              3.0);

    // The window has room for the whole body: the parts are not below the fold.
    auto *scroll = route->findChild<QScrollArea *>(u"caixaConfirmationScroll"_s);
    QLabel *parts = findLabel(route, u"Formas de pagamento"_s);
    ASSERT_TRUE(scroll && parts);
    const QPoint partsTop = parts->mapTo(scroll->viewport(), QPoint(0, 0));
    // Top and bottom are both checked against the viewport without scrolling first, so the heading
    // must be in view as the dialog opens.
    EXPECT_LE(partsTop.y() + parts->height(), scroll->viewport()->height());
    EXPECT_GE(partsTop.y(), 0);
    press(route, u"Cancelar"_s);
    closed();
}

TEST_F(CaixaFinancialConfirmationDialogTest, ASaleShowsTheReceiptsAlreadyRegistered) {
    // The two receipts differ on purpose. The first has a number under "value" and a name with
    // blanks to trim; the second has an empty date, shown as a dash, and its amount as the text
    // "30,00" under "valor".
    const QJsonArray events{
        QJsonObject{{"dateTime", "2026-03-10T14:30:00"}, {"method", "pix"}, {"value", 50}, {"accountName", " Ana "},
                    {"note", "sinal"}},
        QJsonObject{{"dateTime", ""}, {"method", "dinheiro"}, {"valor", "30,00"}},
    };
    QuarvDialogRoute *route = openDialog(QJsonObject{{"kind", "venda"},
                                                     {"number", "4000"},
                                                     {"valorOriginal", 200},
                                                     {"valorRecebido", 80},
                                                     {"status", "parcial"},
                                                     {"lastPaymentDate", "2026-03-10T14:30:00"},
                                                     {"paymentEvents", events}});
    ASSERT_TRUE(route);
    EXPECT_TRUE(findLabel(route, u"Recebimentos já registrados (2)"_s));
    EXPECT_TRUE(findLabel(route, u"10/03/2026 14:30 · pix · R$\u00a050,00"_s));
    EXPECT_TRUE(findLabel(route, u"Enviado por: Ana\nObs.: sinal"_s));
    EXPECT_TRUE(findLabel(route, u"— · dinheiro · R$\u00a030,00"_s));
    EXPECT_TRUE(findLabel(route, u"Total pago acumulado: R$\u00a080,00"_s));
    // 200 less the 80 already received, which is also the sum of the two receipts, 50 and 30.
    EXPECT_TRUE(findLabel(route, u"Saldo pendente: R$\u00a0120,00"_s));
    // The loop checks a label when it finds one, so without this flag a missing label would pass
    // unnoticed.
    bool lastShown = false;
    for (QLabel *value : route->findChildren<QLabel *>(u"caixaOrderInfoValue"_s)) {
        if (value->property("field").toString() == u"Último recebimento"_s) {
            lastShown = true;
            EXPECT_EQ(value->text(), u"10/03/2026 14:30"_s);
        }
    }
    EXPECT_TRUE(lastShown);
    press(route, u"Cancelar"_s);
    closed();

    // A purchase, or a sale not partly paid, has neither.
    route = openDialog(QJsonObject{{"kind", "venda"}, {"valorOriginal", 200}, {"lastPaymentDate", "2026-03-10"}});
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->findChild<QWidget *>(u"caixaPaymentEvents"_s));
    for (QLabel *value : route->findChildren<QLabel *>(u"caixaOrderInfoValue"_s)) {
        EXPECT_NE(value->property("field").toString(), u"Último recebimento"_s);
    }
    press(route, u"Cancelar"_s);
    closed();
}

}  // namespace
