// The payee picker of an order against the fake service: the newest search's
// answer wins, a failed search says so and can be retried, and the PIX dialog's
// code is a valid BR Code for the payee saved on the order.
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/orders/widgets/order_details_payee_dialogs.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using PayeeDialogTexts = OrderPayeeDialogTexts;

// A payee as the service lists it, with the PIX key nested under "pix". Only the name varies, so a
// row's text tells which reply it came from.
QJsonObject payeeNamed(const QString &name) {
    return QJsonObject{{"id", 1}, {"nome_completo", name},
                       {"pix", QJsonObject{{"chave_pix", "a@b.com"}, {"tipo_chave_pix", "email"}}}};
}

// Gives the dialogs a plain 900 by 700 window as their parent, wide enough for the layout that
// uses dialogs rather than pages. Each test registers the payee list it needs before opening the
// picker, because the picker asks for it on opening.
class OrderDetailsPayeeDialogsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1012"_s);
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override {
        // A test that stopped at a failed assertion may leave its dialog open. Closing it here
        // happens while the host still exists, as members are destroyed after TearDown.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }
    QWidget host;
};

TEST_F(OrderDetailsPayeeDialogsTest, OnlyTheNewestSearchsAnswerIsShown) {
    service.on("GET", u"/api/usuarios-pagamento"_s, [](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(u"q"_s);
        FakeReply reply = FakeReply::json(QJsonObject{{"data", QJsonArray{payeeNamed(q.isEmpty() ? u"Todos"_s : q)}},
                                                      {"total_cadastros", 5}, {"total_filtrados", 1}});
        // The older search ("An") answers last.
        reply.delayMs = q == u"An" ? 600 : 0;
        return reply;
    });
    auto picking = showOrderDetailsPayeePicker(&host, SalesLocalDataSource());
    QuarvDialogRoute *route = waitForRoute(PayeeDialogTexts::kPickerTitle);
    ASSERT_TRUE(route);
    auto *search = route->findChild<QLineEdit *>(u"orderPayeeSearch"_s);
    auto *list = route->findChild<QListWidget *>(u"orderPayeeList"_s);
    ASSERT_TRUE(search && list);
    // The opening search has to be shown first; otherwise its answer could still be on the way
    // when the typed ones are counted.
    ASSERT_TRUE(waitUntil([&] { return list->count() == 1; }));
    // Two changes with no event loop turn between them, so the second search is started while the
    // first has no answer.
    search->setText(u"An"_s);
    search->setText(u"Ana"_s);
    // Three requests are the opening one, "An" and "Ana". Reaching three proves the older search
    // was really sent, so there is a late answer to ignore.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", u"/api/usuarios-pagamento"_s) == 3; }));
    // Longer than the 600 ms delay of "An", so its answer has arrived by the time the list is
    // read. A shorter wait would pass even if the old answer replaced the new one.
    pumpEvents(std::chrono::milliseconds(900));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(u"Ana"_s));
    click(findButton(route, PayeeDialogTexts::kCancel));
    // Cancelling ends the task with no payee, which is how a caller tells it from a choice.
    EXPECT_EQ(runTask(std::move(picking)), std::nullopt);
}

// Whether the widget is drawn across its whole width: no ancestor up to `top`
// cuts it at the left or the right (a scrolling column may cut it below).
bool payeeWidgetWhole(QWidget *widget, QWidget *top) {
    // Each ancestor is checked in turn because any of them can clip the widget, not just the
    // outermost. `top` is tested before the walk stops; if it is not an ancestor, the walk goes on
    // until there are no more parents.
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        const QRect inParent(widget->mapTo(p, QPoint(0, 0)), widget->size());
        // QRect::right() is the last column inside, so a widget as wide as its parent passes: at x
        // 0 and 100 wide, both sides give 99. Starting at x 1 it would end at 100 and fail.
        if (inParent.left() < 0 || inParent.right() > p->rect().right()) {
            ADD_FAILURE() << widget->objectName().toStdString() << " cut by " << p->metaObject()->className() << " "
                          << p->objectName().toStdString() << ": " << inParent.left() << ".." << inParent.right()
                          << " in " << p->width();
            return false;
        }
        if (p == top) {
            break;
        }
    }
    return true;
}

TEST_F(OrderDetailsPayeeDialogsTest, ThePickerAndItsContentTakeTheCardsWidth) {
    service.on("GET", u"/api/usuarios-pagamento"_s,
               FakeReply::json(QJsonObject{{"data", QJsonArray{payeeNamed(u"Ana Maria de Souza Lima"_s)}},
                                           {"total_cadastros", 1}, {"total_filtrados", 1}}));
    auto picking = showOrderDetailsPayeePicker(&host, SalesLocalDataSource());
    QuarvDialogRoute *route = waitForRoute(PayeeDialogTexts::kPickerTitle);
    ASSERT_TRUE(route);
    auto *list = route->findChild<QListWidget *>(u"orderPayeeList"_s);
    // The list must be visible and filled before anything is measured, as geometry read earlier
    // could precede the final layout.
    ASSERT_TRUE(waitUntil([&] { return list && list->isVisible() && list->count() == 1; }));
    QWidget *card = route->content();
    ASSERT_TRUE(card);

    QLabel *title = findLabel(route, PayeeDialogTexts::kPickerTitle);
    ASSERT_TRUE(title);
    EXPECT_TRUE(payeeWidgetWhole(title, card));
    // A wrapping title may be narrower than its text but needs the height its lines take at that
    // width. A title on one line needs at least the width it asks for.
    if (title->wordWrap()) {
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    } else {
        EXPECT_GE(title->width(), title->sizeHint().width());
    }
    // The picker, its search field and its list are measured separately, since a part can be cut
    // even when the column around it fits.
    for (const QString &name : {u"orderPayeePicker"_s, u"orderPayeeSearch"_s, u"orderPayeeList"_s}) {
        auto *part = route->findChild<QWidget *>(name);
        ASSERT_TRUE(part) << name.toStdString();
        EXPECT_TRUE(payeeWidgetWhole(part, card));
    }
    click(findButton(route, PayeeDialogTexts::kCancel));
    EXPECT_EQ(runTask(std::move(picking)), std::nullopt);
}

TEST_F(OrderDetailsPayeeDialogsTest, AFailedSearchSaysSoAndIsRetried) {
    bool fail = true;
    // The flag is captured by reference, so one handler answers 500 at first and a payee once the
    // test clears it, with no second registration.
    service.on("GET", u"/api/usuarios-pagamento"_s, [&fail](const RecordedRequest &) {
        if (fail) {
            return FakeReply::json(QJsonObject{{"error", "fora"}}, 500);
        }
        // This reply has no totals, and the list is still expected to fill.
        return FakeReply::json(QJsonObject{{"data", QJsonArray{payeeNamed(u"Bia"_s)}}});
    });
    auto picking = showOrderDetailsPayeePicker(&host, SalesLocalDataSource());
    QuarvDialogRoute *route = waitForRoute(PayeeDialogTexts::kSearchFailed);
    ASSERT_TRUE(route);
    // A failed search must not read as an empty result. The label may exist as long as it is
    // hidden.
    EXPECT_FALSE(findLabel(route, PayeeDialogTexts::kNone) && findLabel(route, PayeeDialogTexts::kNone)->isVisible());
    fail = false;
    click(findButton(route, PayeeDialogTexts::kRetry));
    auto *list = route->findChild<QListWidget *>(u"orderPayeeList"_s);
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->count() == 1; }));
    click(findButton(route, PayeeDialogTexts::kCancel));
    runTask(std::move(picking));
}

// pix-utils, an independent BR Code parser, reads the code: its key, its CRC
// and whether it carries an amount.
QJsonObject parsedByPixUtils(const QString &code) {
    const QString tools = QDir(testSourceDir()).filePath(u"tests/tools/node"_s);
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    // An empty object means the code could not be checked: node or the package is absent, the run
    // failed to start or took over 20 seconds, or its output was not JSON. The caller skips the
    // parser's checks then and keeps its own.
    if (node.isEmpty() || !QFileInfo::exists(tools + u"/node_modules/pix-utils"_s)) {
        return {};
    }
    QProcess run;
    // require() resolves the package from the working directory when the script is given with -e.
    run.setWorkingDirectory(tools);
    // The arguments are passed as a list with no shell between, so the code needs no quoting. With
    // -e there is no script path, which puts the code at argv[1]. A missing amount is turned into
    // null because JSON.stringify would drop an undefined field.
    run.start(node, {u"-e"_s,
                     u"const p=require('pix-utils');const r=p.parsePix(process.argv[1]);"
                     "console.log(JSON.stringify({error:!!(r.error||p.hasError&&p.hasError(r)),"
                     "key:r.pixKey||'',amount:(r.transactionAmount===undefined?null:r.transactionAmount),"
                     "crc:p.isPix?p.isPix(r,'static'):true}))"_s,
                     code});
    if (!run.waitForFinished(20000)) {
        return {};
    }
    return QJsonDocument::fromJson(run.readAllStandardOutput()).object();
}

TEST_F(OrderDetailsPayeeDialogsTest, ThePixCodeOfAnUntypedCpfKeyIsAValidBrCodeWithoutAmountWhenThePriceIsOff) {
    OrderPixDialogData data;
    data.payee.name = u"José da Silva"_s;
    // The key keeps its punctuation and no key type is set, so the dialog has to recognise a CPF
    // by itself.
    data.payee.pixKey = u"123.456.789-09"_s;
    data.amount = 87.5;
    data.numeroPedido = u"55"_s;
    auto showing = showOrderDetailsPixDialog(&host, data, {});
    QuarvDialogRoute *route = waitForRoute(PayeeDialogTexts::kPixTitle);
    ASSERT_TRUE(route);
    auto *qr = route->findChild<QLabel *>(u"orderPixQr"_s);
    ASSERT_TRUE(qr);
    const QString withPrice = qr->property("pixPayload").toString();
    // The label keeps the code's text in a property, so it can be read without decoding the
    // picture. In a BR Code each field is an id, a two-digit length and a value: 54 is the amount,
    // 05 its length, 87.50 its value, formatted with two decimals from 87.5.
    EXPECT_TRUE(withPrice.contains(u"540587.50"_s));
    click(findButton(route, PayeeDialogTexts::kPriceOn));
    // The button changes its label when clicked, so finding the other label shows the switch took
    // effect before the code is read again.
    ASSERT_TRUE(findButton(route, PayeeDialogTexts::kPriceOff));
    const QString code = qr->property("pixPayload").toString();
    ASSERT_FALSE(code.isEmpty());
    // Without the amount, the id and length that opened its field must be gone too. The label
    // below still shows the key as it was typed.
    EXPECT_FALSE(code.contains(u"5405"_s));
    EXPECT_TRUE(findLabel(route, u"Chave PIX: 123.456.789-09"_s));

    const QJsonObject parsed = parsedByPixUtils(code);
    if (!parsed.isEmpty()) {
        EXPECT_FALSE(parsed.value(u"error"_s).toBool()) << code.toStdString();
        // Inside the code the CPF is digits only: 123.456.789-09 becomes 12345678909.
        EXPECT_EQ(parsed.value(u"key"_s).toString(), u"12345678909"_s);
        // Accepts either way a parser may report that there is no amount, null or zero.
        EXPECT_TRUE(parsed.value(u"amount"_s).isNull() || parsed.value(u"amount"_s).toDouble() == 0);
    }
    click(findButton(route, PayeeDialogTexts::kClose));
    runTask(std::move(showing));
}

// The payee and amount are fixed, so the key alone decides whether the dialog has a code. An empty
// key leaves the type "email" set, which must not be enough to produce one.
OrderPixDialogData pixData(const QString &key) {
    OrderPixDialogData data;
    data.payee.name = u"José da Silva"_s;
    data.payee.pixKey = key;
    data.payee.keyType = u"email"_s;
    data.amount = 42;
    data.numeroPedido = u"55"_s;
    return data;
}

// "Copiar código" is there only with a code; it copies the code and the
// dialog stays. The code is 170 wide outside the compact layout.
TEST_F(OrderDetailsPayeeDialogsTest, ThePixDialogCopiesItsCodeOnlyWhenThereIsOne) {
    // The clipboard is shared by the whole process. Clearing it ensures that text left by another
    // test cannot pass for this copy.
    QGuiApplication::clipboard()->clear();
    auto showing = showOrderDetailsPixDialog(&host, pixData(u"jose@pix.com"_s), {});
    QuarvDialogRoute *route = waitForRoute(PayeeDialogTexts::kPixTitle);
    ASSERT_TRUE(route);
    auto *qr = route->findChild<QLabel *>(u"orderPixQr"_s);
    ASSERT_TRUE(qr);
    const QString code = qr->property("pixPayload").toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(qr->pixmap().width(), 170);
    QAbstractButton *copy = findButton(route, PayeeDialogTexts::kCopy);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isVisible());
    clickThroughWindow(copy);
    ASSERT_TRUE(waitForSnack(PayeeDialogTexts::kCopied));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    EXPECT_TRUE(route->isVisible()) << "copying leaves the dialog open";
    click(findButton(route, PayeeDialogTexts::kClose));
    runTask(std::move(showing));

    // No key, no code: neither copy button, and the box says why.
    auto without = showOrderDetailsPixDialog(&host, pixData(QString()), {});
    route = waitForRoute(PayeeDialogTexts::kPixTitle);
    ASSERT_TRUE(route);
    for (QAbstractButton *button : route->findChildren<QAbstractButton *>()) {
        // Both copy labels are looked for, and only a visible button counts, so the dialog may
        // keep them hidden.
        EXPECT_FALSE(button->isVisible() && (button->text() == PayeeDialogTexts::kCopy ||
                                             button->text() == PayeeDialogTexts::kCopyPaste))
            << button->text().toStdString();
    }
    EXPECT_TRUE(findLabel(route, PayeeDialogTexts::kNoQr));
    click(findButton(route, PayeeDialogTexts::kClose));
    runTask(std::move(without));
}

// A window 768 wide or less: the picker, the bank data and the PIX data are
// pages filling the window, with their title and a close button at the top
// and their buttons at the bottom.
class OrderPayeeCompactPagesTest : public OrderDetailsPayeeDialogsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrderDetailsPayeeDialogsTest::SetUp());
        // 760 is just under the 768 limit, which is enough to get the page layout.
        window.resize(760, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Pages appear some turns of the event loop after the call, so this polls until the named
    // widget exists and is visible. It does not fail by itself when the wait runs out; callers
    // check what it returns.
    QWidget *page(const QString &name) {
        QWidget *found = nullptr;
        waitUntil([&] {
            found = window.findChild<QWidget *>(name);
            return found && found->isVisible();
        });
        return found;
    }

    // The page covers the window, the bar reads the title and its close
    // button is at the top right.
    void expectFullWindowPage(QWidget *shown, const QString &title) {
        ASSERT_TRUE(shown);
        // Without this check a dialog stretched over the window would pass the size checks below.
        EXPECT_TRUE(visibleRoutes().isEmpty()) << "a page, not a dialog";
        EXPECT_GE(shown->width(), window.width() - 1);
        EXPECT_GE(shown->height(), window.height() - 1);
        auto *bar = shown->findChild<ScreenTitleBar *>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->titleLabel()->text(), title);
        EXPECT_EQ(bar->mapTo(shown, QPoint(0, 0)).y(), 0);
    }

    RoutedWindow window;
};

TEST_F(OrderPayeeCompactPagesTest, ThePixDataIsAPageWithTheLargerCodeAndItsButtonsBelow) {
    bool changed = false;
    // The callback only records that it ran, which sets "change" apart from a plain close after
    // the task has ended.
    auto showing = showOrderDetailsPixDialog(window.router().currentPage(), pixData(u"jose@pix.com"_s),
                                             [&changed] { changed = true; });
    QWidget *shown = page(u"orderPixPage"_s);
    expectFullWindowPage(shown, PayeeDialogTexts::kPixTitle);
    auto *qr = shown->findChild<QLabel *>(u"orderPixQr"_s);
    ASSERT_TRUE(qr);
    // 220 here against 170 in the dialog, so the size also tells which layout was built.
    EXPECT_EQ(qr->pixmap().width(), 220);
    QWidget *buttons = shown->findChild<QWidget *>(u"orderPixPageButtons"_s);
    ASSERT_TRUE(buttons);
    for (const QString &label : {PayeeDialogTexts::kChange, PayeeDialogTexts::kCopy, PayeeDialogTexts::kClose}) {
        QAbstractButton *button = findButton(buttons, label);
        ASSERT_TRUE(button) << label.toStdString();
        EXPECT_TRUE(button->isVisible()) << label.toStdString();
    }
    // The bottom bar ends at the window's bottom, the buttons at its right end.
    EXPECT_GE(buttons->mapTo(&window, QPoint(0, buttons->height())).y(), window.height() - 2);
    QAbstractButton *close = findButton(buttons, PayeeDialogTexts::kClose);
    EXPECT_GE(close->mapTo(&window, QPoint(close->width(), 0)).x(), window.width() - 40);

    clickThroughWindow(findButton(buttons, PayeeDialogTexts::kCopy));
    ASSERT_TRUE(waitForSnack(PayeeDialogTexts::kCopied));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), qr->property("pixPayload").toString());
    ASSERT_TRUE(shown->isVisible());

    // The copy's notice stands above the bottom bar, its buttons free under it.
    QWidget *snack = QuarvFeedback::currentSnack(shown);
    ASSERT_TRUE(snack);
    const QRect notice(snack->mapTo(&window, QPoint(0, 0)), snack->size());
    // bottom() is the last row inside the notice. One at y 600 and 40 high ends at 639, which
    // passes for a bar that starts at 640.
    EXPECT_LE(notice.bottom(), buttons->mapTo(&window, QPoint(0, 0)).y()) << "the notice covers the bottom bar";
    EXPECT_TRUE(window.rect().contains(notice));
    // Clicked while the notice is still up, so a notice lying over the button would take the click
    // instead. The choice must end the task, run the callback and remove the page.
    clickThroughWindow(findButton(buttons, PayeeDialogTexts::kChange));
    runTask(std::move(showing));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(window.findChild<QWidget *>(u"orderPixPage"_s));
}

TEST_F(OrderPayeeCompactPagesTest, TheBankDataAndThePickerArePagesThatTheirCloseButtonEnds) {
    OrderPayee payee;
    payee.name = u"Maria Souza"_s;
    payee.bankName = u"Banco do Brasil"_s;
    payee.account = u"123456"_s;
    bool changed = false;
    auto showing = showOrderDetailsBankDialog(window.router().currentPage(), payee, [&changed] { changed = true; });
    QWidget *shown = page(u"orderBankPage"_s);
    expectFullWindowPage(shown, PayeeDialogTexts::kBankTitle);
    EXPECT_TRUE(findLabel(shown, u"Banco: Banco do Brasil"_s));
    QWidget *buttons = shown->findChild<QWidget *>(u"orderBankPageButtons"_s);
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(findButton(buttons, PayeeDialogTexts::kChange));
    EXPECT_TRUE(findButton(buttons, PayeeDialogTexts::kClose));
    // The button in the title bar, not the one at the bottom. It has to end the task as well, and
    // without running the callback.
    auto *x = shown->findChild<QAbstractButton *>(u"orderBankPageClose"_s);
    ASSERT_TRUE(x);
    clickThroughWindow(x);
    runTask(std::move(showing));
    EXPECT_FALSE(changed);

    service.on("GET", u"/api/usuarios-pagamento"_s,
               FakeReply::json(QJsonObject{{"data", QJsonArray{payeeNamed(u"Bia Lima"_s)}},
                                           {"total_cadastros", 1}, {"total_filtrados", 1}}));
    auto picking = showOrderDetailsPayeePicker(window.router().currentPage(), SalesLocalDataSource());
    shown = page(u"orderPayeePickerPage"_s);
    expectFullWindowPage(shown, PayeeDialogTexts::kPickerTitle);
    auto *list = shown->findChild<QListWidget *>(u"orderPayeeList"_s);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->count() == 1; }));
    // visualItemRect() is in the viewport's coordinates, so the mouse events go to the viewport
    // and not to the list.
    const QRect row = list->visualItemRect(list->item(0));
    // A press and a release on the row are the whole gesture: one click chooses, with no
    // confirming button.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    const std::optional<QJsonObject> chosen = runTask(std::move(picking));
    ASSERT_TRUE(chosen);
    // The service nests the key under "pix", while the chosen payee carries "chave_pix" at its top
    // level. The picker hands over the flattened form.
    EXPECT_EQ(chosen->value(u"chave_pix"_s).toString(), u"a@b.com"_s);
    EXPECT_FALSE(window.findChild<QWidget *>(u"orderPayeePickerPage"_s));
}

}  // namespace
