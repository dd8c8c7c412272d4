// Stops of the screen tour at what a dialog paints and shows: the order's
// attachments sheet and the menu opened over it stand on their surface (no
// part drawn black, none letting the screen behind show through), a dialog
// opened over another one dims it as it dims the screen behind (the menu over
// the sheet, "Confirmar finalização" over "Finalizar compra", "Confirmação de
// pagamento" over "Confirmação financeira"), a notice given from inside a
// dialog is seen whole while the dialog stays open (the order's PIX copy,
// "Novo usuário" with a login already taken) and one given as a dialog comes
// up stands above that dialog's barrier ("Cadastro criado com sucesso." as
// "Atualizar preços" asks), and the order's PIX and bank dialogs stay open
// when a person clicks beside them. At the cash desk a reader's burst into
// "Ler QR Code" leaves no scanner page behind the payment, and the financial
// confirmation's message leaves "Confirmar" under the pointer; a purchase's
// details read "Lucro previsto" on one line.
// Each runs on an X server of its own with a window manager, without a
// compositing manager (tests/tools/run_with_display.sh) and with one
// (--composited); what is checked is read from the screen's pixels, as a
// person sees them, not from the widgets' own drawing.

#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "screen_checks.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/administracao/view/perfis_permissoes_screen.h"
#include "presentation/features/administracao/widgets/perfil_editor_form.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_payment_pix_dialog.h"
#include "presentation/features/clients/state/client_form_record.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/order_details_flow.h"
#include "presentation/features/orders/widgets/order_details_payee_dialogs.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/widgets/user_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_barrier.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "utils/access/permission_service.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace surfaces_tour {

// The screen as the X server shows it now.
QImage screenNow() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); }

QString modeName() { return tourComposited() ? QStringLiteral("com-compositor") : QStringLiteral("sem-compositor"); }

// What the frame of a dialog's surface shows on the screen: four bands just
// inside its edges (its rounded corners aside), where nothing but the
// surface is drawn.
struct FrameLook {
    qint64 all = 0;
    qint64 black = 0;    // pure black (0,0,0): a surface nobody painted
    qint64 foreign = 0;  // not the surface's colour: the screen behind
    QString describe() const {
        return QStringLiteral("%1 of %2 pixels black, %3 not the surface's colour").arg(black).arg(all).arg(foreign);
    }
};

FrameLook lookAtFrame(QuarvDialogRoute *route, const QImage &screen, const QColor &surface, bool colourToo) {
    FrameLook look;
    const QRect box(route->mapToGlobal(route->contentGeometry().topLeft()), route->contentGeometry().size());
    const int corner = qRound(QuarvDialogRoute::kCornerRadius) + 2;
    // `edge`: a band of the surface itself, where every pixel has its colour;
    // else a rounded corner, half surface and half the screen around it,
    // where only black is a fault.
    const auto count = [&](const QRect &band, bool edge) {
        const QRect inside = band & screen.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb px = screen.pixel(x, y);
                ++look.all;
                if ((px & 0xFFFFFF) == 0) {
                    ++look.black;
                }
                if (edge && colourToo && !coloursNear(QColor(px), surface, 10)) {
                    ++look.foreign;
                }
            }
        }
    };
    count(QRect(box.left() + corner, box.top() + 2, box.width() - 2 * corner, 3), true);
    count(QRect(box.left() + corner, box.bottom() - 4, box.width() - 2 * corner, 3), true);
    count(QRect(box.left() + 2, box.top() + corner, 3, box.height() - 2 * corner), true);
    count(QRect(box.right() - 4, box.top() + corner, 3, box.height() - 2 * corner), true);
    for (const QPoint &at : {box.topLeft(), QPoint(box.right() - corner + 1, box.top()),
                             QPoint(box.left(), box.bottom() - corner + 1),
                             QPoint(box.right() - corner + 1, box.bottom() - corner + 1)}) {
        count(QRect(at, QSize(corner, corner)), false);
    }
    return look;
}

// What the frame of a dialog beneath another shows on the screen: the same
// bands as lookAtFrame, but only the pixels the upper dialog and its shadow
// leave in view. A person reads the upper dialog's edge against them only
// when they are darker than the surface both dialogs share.
struct BeneathLook {
    qint64 all = 0;
    qint64 black = 0;     // pure black: a surface nobody painted
    qint64 undimmed = 0;  // as light as the surface: not dimmed
    QString describe() const {
        return QStringLiteral("%1 of %2 pixels as light as the surface, %3 black").arg(undimmed).arg(all).arg(black);
    }
};

BeneathLook lookBeneath(QuarvDialogRoute *lower, QuarvDialogRoute *upper, const QImage &screen) {
    BeneathLook look;
    const QRect box(lower->mapToGlobal(lower->contentGeometry().topLeft()), lower->contentGeometry().size());
    const QRect over = QRect(upper->mapToGlobal(upper->contentGeometry().topLeft()), upper->contentGeometry().size())
                           .adjusted(-20, -20, 20, 26);
    const int corner = qRound(QuarvDialogRoute::kCornerRadius) + 2;
    const int light = QuarvDialogRoute::surfaceColor().lightness() - 40;
    const auto count = [&](const QRect &band) {
        const QRect inside = band & screen.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (over.contains(x, y)) {
                    continue;
                }
                const QRgb px = screen.pixel(x, y);
                ++look.all;
                look.black += (px & 0xFFFFFF) == 0 ? 1 : 0;
                look.undimmed += QColor(px).lightness() >= light ? 1 : 0;
            }
        }
    };
    count(QRect(box.left() + corner, box.top() + 2, box.width() - 2 * corner, 3));
    count(QRect(box.left() + corner, box.bottom() - 4, box.width() - 2 * corner, 3));
    count(QRect(box.left() + 2, box.top() + corner, 3, box.height() - 2 * corner));
    count(QRect(box.right() - 4, box.top() + corner, 3, box.height() - 2 * corner));
    return look;
}

// The share of a widget's own drawing that the screen shows where it lies
// (its rounded corners aside): 1 when a person sees all of it.
double shareShownOnScreen(QWidget *widget, const QImage &screen, int inset) {
    const QRect local = widget->rect().adjusted(inset, inset, -inset, -inset);
    const QImage own = widget->grab(local).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect global(widget->mapToGlobal(local.topLeft()), local.size());
    if (!screen.rect().contains(global) || own.size() != global.size()) {
        return 0;
    }
    const QImage seen = screen.copy(global);
    qint64 same = 0;
    qint64 all = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            ++all;
            same += coloursNear(QColor(own.pixel(x, y)), QColor(seen.pixel(x, y)), 24) ? 1 : 0;
        }
    }
    return all ? double(same) / double(all) : 0;
}

QString noticeText(QWidget *snack) {
    auto *label = snack ? snack->findChild<QLabel *>() : nullptr;
    return label ? label->text() : QString();
}

// The notice shown now, once it is on the screen; with a text, once the one
// shown reads it (a later notice replaces the one before it).
QWidget *shownNotice(QWidget *context, const QString &text = {}) {
    QWidget *snack = nullptr;
    waitUntil(
        [&] {
            snack = QuarvFeedback::currentSnack(context);
            return snack && snack->isVisible() && (text.isEmpty() || noticeText(snack) == text);
        },
        5000ms);
    if (snack) {
        pumpEvents(60ms);
    }
    return snack;
}

// Expects the notice whole on the screen, over the dialog that stays open.
void expectNoticeSeenOver(QuarvDialogRoute *route, QWidget *snack, const QString &text) {
    ASSERT_TRUE(snack) << "no notice shown";
    EXPECT_TRUE(noticeText(snack).contains(text)) << noticeText(snack).toStdString();
    EXPECT_EQ(snack->window(), route) << "given from inside the dialog, shown at its window's foot";
    EXPECT_TRUE(route->isVisible());
    const double shown = shareShownOnScreen(snack, screenNow(), 8);
    EXPECT_GE(shown, 0.95) << "only " << qRound(shown * 100) << "% of the notice \"" << text.toStdString()
                           << "\" is on the screen while its dialog is open (" << modeName().toStdString() << ")";
}

// A press and release of the left button at a point of the screen, as the
// pointer gives it: the X server sends it to the window a person's click
// lands on (the dialog's own window or, where no compositor runs, the host
// whose painted barrier lies there). The pointer then rests on `then`, and
// the call returns once the program saw it get there, so the click was
// handled before.
void clickOnTheScreenAt(QPoint global, QWidget *then) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(tool.isEmpty()) << "xdotool is not installed (scripts/setup.sh installs it)";
    QProcess::execute(tool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    const QPoint rest = then->mapToGlobal(then->rect().center());
    QProcess::execute(tool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(rest.x()),
                             QString::number(rest.y())});
    ASSERT_TRUE(waitUntil([&] { return then->underMouse(); }, 5000ms)) << "the pointer never reached the button";
    pumpEvents(60ms);
}

// A key pressed on the keyboard: the X server sends it to the window that has
// the keyboard's focus, as a person's key goes.
void pressOnTheKeyboard(const QString &key) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(tool.isEmpty()) << "xdotool is not installed (scripts/setup.sh installs it)";
    QProcess::execute(tool, {QStringLiteral("key"), key});
}

// A point of the dimmed barrier above the dialog: over its content's middle,
// 40 pixels above it.
QPoint aboveTheDialog(QuarvDialogRoute *route) {
    const QRect content = route->contentGeometry();
    return route->mapToGlobal(QPoint(content.center().x(), content.top() - 40));
}

// A point of the dimmed barrier beside the dialog: left of its content,
// halfway down.
QPoint besideTheDialog(QuarvDialogRoute *route) {
    const QRect content = route->contentGeometry();
    return route->mapToGlobal(QPoint(content.left() - 40, content.center().y()));
}

class SurfacesTour : public ProgramTour {
protected:
    SurfacesTour()
        : ProgramTour({.prefix = QStringLiteral("superficies-") + modeName() + QStringLiteral("-"),
                       .known = kOrderDetailsMoneyContrastFaults}) {}

    // The seeded yard, with purchase 5306 paid by PIX to José da Silva and
    // purchase 5307 into Maria Souza's bank account.
    void seedTheYard() {
        serveTheYard([this] {
            serveBoaVistaPurchase(service, QStringLiteral("5306"));
            serveBoaVistaPurchase(service, QStringLiteral("5307"));
            servePixPaymentToJose(service, QStringLiteral("5306"));
            service.on("GET", QStringLiteral("/api/orders/5307/payment"),
                       FakeReply::json(QJsonObject{{"statusPagamento", "pendente"},
                                                   {"tipo_pagamento", "banco"},
                                                   {"nome_pix", "Maria Souza"},
                                                   {"cpf_cnpj", "123.456.789-09"},
                                                   {"banco_nome", "Banco do Brasil"},
                                                   {"banco_codigo", "001"},
                                                   {"agencia", "1234"},
                                                   {"conta", "567890"},
                                                   {"tipo_conta", "corrente"}}));
        });
    }

    // The cash desk chosen in the menu, once it has read its session: its
    // button that opens the scanner's page.
    QAbstractButton *openCashDesk() {
        EXPECT_TRUE(chooseInMenu(QStringLiteral("Caixa")));
        CaixaScreen *desk = nullptr;
        QAbstractButton *scan = nullptr;
        const bool ready = waitUntil(
            [&] {
                desk = shownAnywhere<CaixaScreen>();
                scan = desk ? shownIn<QAbstractButton>(desk, QStringLiteral("caixaScanButton")) : nullptr;
                return scan && scan->isEnabled() && !desk->isBusy();
            },
            15000ms);
        if (!ready) {
            return nullptr;
        }
        settle();
        return scan;
    }

    // The scanner's page, opened by the cash desk's button: `before`, when
    // given, takes the windows shown just before the click.
    AppQrScannerPage *openScannerPage(QList<QPointer<QWidget>> *before = nullptr) {
        QAbstractButton *scan = openCashDesk();
        if (!scan) {
            ADD_FAILURE() << "the cash desk never offered its scanner's button";
            return nullptr;
        }
        if (before) {
            *before = windowsNow();
        }
        clickThroughWindow(scan);
        AppQrScannerPage *page = nullptr;
        if (!waitUntil([&] { return (page = shownAnywhere<AppQrScannerPage>()) != nullptr; }, 5000ms)) {
            ADD_FAILURE() << "the scanner's page never opened";
            return nullptr;
        }
        return page;
    }

    // Expects the dialog beneath `upper` dimmed on the screen where the upper
    // one leaves it in view, as the screen behind both is: its frame darker
    // than the surface the upper one stands on, never black.
    static void expectDimmedBeneath(QuarvDialogRoute *lower, QuarvDialogRoute *upper, const QString &what) {
        const BeneathLook look = lookBeneath(lower, upper, screenNow());
        ASSERT_GT(look.all, 100) << what.toStdString() << ": the dialog above covers all of its frame";
        EXPECT_EQ(look.black, 0) << what.toStdString() << " (" << modeName().toStdString()
                                 << "): " << look.describe().toStdString();
        EXPECT_LT(look.undimmed * 50, look.all)
            << what.toStdString() << " is not dimmed under the dialog above it (" << modeName().toStdString()
            << "): " << look.describe().toStdString();
    }

    // Expects the notice whole on the screen above the dialog in front, its
    // text reading at 4.5:1 there.
    static void expectNoticeAbove(QuarvDialogRoute *front, QWidget *snack, const QString &text) {
        ASSERT_TRUE(snack) << "no notice \"" << text.toStdString() << "\" shown";
        EXPECT_EQ(noticeText(snack), text);
        EXPECT_EQ(snack->window(), front) << "the notice stands under the barrier of the dialog in front";
        const QImage screen = screenNow();
        const double shown = shareShownOnScreen(snack, screen, 8);
        EXPECT_GE(shown, 0.95) << "only " << qRound(shown * 100) << "% of the notice \"" << text.toStdString()
                               << "\" is on the screen (" << modeName().toStdString() << ")";
        const QRect inner = snack->rect().adjusted(8, 8, -8, -8);
        const GrabbedContrast read =
            grabbedContrast(screen.copy(QRect(snack->mapToGlobal(inner.topLeft()), inner.size())));
        EXPECT_GE(read.ratio, 4.5) << "the notice reads " << read.ratio << ":1 on " << read.background.name().toStdString()
                                   << " on the screen (" << modeName().toStdString() << ")";
    }

    // Expects the dialog's frame on its own surface colour on the screen.
    void expectOnItsSurface(QuarvDialogRoute *route, const QString &what, bool colourToo = true) {
        const FrameLook look = lookAtFrame(route, screenNow(), QuarvDialogRoute::surfaceColor(), colourToo);
        ASSERT_GT(look.all, 100) << what.toStdString();
        EXPECT_EQ(look.black, 0) << what.toStdString() << " (" << modeName().toStdString() << "): "
                                 << look.describe().toStdString();
        EXPECT_LT(look.foreign * 50, look.all) << what.toStdString() << " (" << modeName().toStdString()
                                               << "): " << look.describe().toStdString();
    }
};

TEST_F(SurfacesTour, TheAttachmentsSheetAndTheMenuOverItStandOnTheirSurface) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    OrdersScreen *orders = openScreen<OrdersScreen>(QStringLiteral("/sales/orders"));
    ASSERT_TRUE(orders);
    QAbstractItemView *list = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            list = orders->findChild<QAbstractItemView *>();
            return list && list->isVisible() && list->model() && list->model()->rowCount() > 0;
        },
        15000ms));
    settle();
    auto *model = qobject_cast<OrdersListModel *>(list->model());
    ASSERT_TRUE(model && model->orderAt(0));
    const QString number = model->orderAt(0)->orderNumber.trimmed();
    service.on("GET", QStringLiteral("/api/orders/%1/attachments").arg(number),
               FakeReply::json(QJsonObject{
                   {"attachments",
                    QJsonArray{QJsonObject{{"name", "comprovante-pix.jpg"}, {"tipo", "pix"},
                                           {"url", "http://127.0.0.1:9/a.jpg"}, {"created_at", "2024-05-02T14:30:00Z"}},
                               QJsonObject{{"name", "nota-fiscal.pdf"}, {"tipo", "nfe"},
                                           {"url", "http://127.0.0.1:9/n.pdf"}, {"created_at", "2024-05-03T09:10:00Z"}}}}}));

    // The sheet as a master opens it: the row's menu, "Comprovantes / Anexos".
    QuarvDialogRoute *sheetRoute = openAttachmentsFromTheRowMenu(orders);
    ASSERT_TRUE(sheetRoute);
    auto *sheet = qobject_cast<OrderAttachmentsSheet *>(sheetRoute->content());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil(
        [&] {
            return sheet->findChild<QWidget *>(QStringLiteral("orderAttachmentRow")) && visibleRoutes().size() == 1;
        },
        15000ms))
        << visibleRoutes().size() << " dialogs: "
        << (visibleRoutes().isEmpty() ? std::string() : visibleText(visibleRoutes().last()).toStdString());
    settle();
    stop(QStringLiteral("anexos-pedido"), windowsNow(), {sheetRoute});

    // The sheet's frame, and its title band where its title reads.
    expectOnItsSurface(sheetRoute, QStringLiteral("the attachments sheet"));
    auto *title = sheet->findChild<QLabel *>(QStringLiteral("orderAttachmentsTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Comprovantes - Pedido ") + number);
    const QRect band(title->mapToGlobal(QPoint(0, 0)), title->size());
    const GrabbedContrast read = grabbedContrast(screenNow().copy(band));
    EXPECT_TRUE(coloursNear(read.background, QuarvDialogRoute::surfaceColor(), 10))
        << "the title stands on " << read.background.name().toStdString();
    EXPECT_GE(read.ratio, 4.5) << "the title reads " << read.ratio << ":1 on the screen";

    // A dialog over the dialog: the kind of the file to add.
    clickThroughWindow(sheet->findChild<QAbstractButton *>(QStringLiteral("orderAttachmentsAdd")));
    QuarvDialogRoute *kind = waitForRoute(QStringLiteral("Tipo de comprovante"));
    ASSERT_TRUE(kind);
    ASSERT_NE(kind, sheetRoute);
    settle();
    stop(QStringLiteral("anexos-tipo-de-comprovante"), windowsNow(), {sheetRoute, kind});
    expectOnItsSurface(kind, QStringLiteral("the menu over the sheet"));
    // The sheet beneath is dimmed, with a compositor and without one.
    expectDimmedBeneath(sheetRoute, kind, QStringLiteral("the sheet under the menu"));

    pressKeyThroughWindow(kind, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return visibleRoutes().size() == 1; }, 5000ms));
    settle();

    // The sheet has no close button of its own: a click on the dimmed screen
    // above it closes it, with a compositor and without one.
    const QPointer<QuarvDialogRoute> sheetShown(sheetRoute);
    const QPoint above = aboveTheDialog(sheetRoute);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(tool.isEmpty());
    QProcess::execute(tool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(above.x()),
                             QString::number(above.y()), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !sheetShown || !sheetShown->isVisible(); }, 5000ms))
        << "a click on the screen above the attachments sheet left it open (" << modeName().toStdString() << ")";
    if (sheetShown && sheetShown->isVisible()) {
        pressKeyThroughWindow(sheetShown, Qt::Key_Escape);
    }
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
    settle();
}

TEST_F(SurfacesTour, ANewSuppliersNoticeStandsOverThePriceQuestionAndTheFinalizeConfirmationDimsTheFinalize) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    PurchaseSection *purchase = shownPurchaseSection();
    ASSERT_TRUE(purchase);
    settle();
    ASSERT_NO_FATAL_FAILURE(
        addPurchaseLine(window, purchase, QStringLiteral("Fio de cobre limpo"), QStringLiteral("12")));
    settle();

    // A supplier registered from the purchase's supplier list: saved, its
    // notice comes as "Atualizar preços" asks about the line already there.
    ASSERT_TRUE(purchase->supplierButton());
    clickThroughWindow(purchase->supplierButton());
    QPointer<QuarvDialogRoute> picker = waitForRoute(QStringLiteral("Selecionar fornecedor"));
    ASSERT_TRUE(picker);
    settle();
    QAbstractButton *create = findButton(picker, QStringLiteral("Cadastrar novo"));
    ASSERT_TRUE(create) << visibleText(picker).toStdString();
    scrollIntoView(create);
    clickThroughWindow(create);
    QPointer<QuarvDialogRoute> form = waitForRoute(ClientFormTexts::kTitleNew);
    ASSERT_TRUE(form);
    settle();
    auto *name = form->findChild<FormTextField *>(QStringLiteral("clientFormNome"));
    ASSERT_TRUE(name && name->lineEdit());
    scrollIntoView(name->lineEdit());
    clickThroughWindow(name->lineEdit());
    typeThroughWindow(form, QStringLiteral("Sucata Nova Era"));
    ASSERT_EQ(name->lineEdit()->text(), QStringLiteral("Sucata Nova Era"));
    QAbstractButton *save = findButton(form, QStringLiteral("Salvar"));
    ASSERT_TRUE(save);
    scrollIntoView(save);
    clickThroughWindow(save);
    QPointer<QuarvDialogRoute> question = waitForRoute(kAtualizarPrecosTitle);
    ASSERT_TRUE(question) << visibleRoutes().size() << " dialogs open";
    QWidget *notice = shownNotice(question, ClientFormTexts::kCriado);
    ASSERT_NO_FATAL_FAILURE(expectNoticeAbove(question, notice, ClientFormTexts::kCriado));
    stop(QStringLiteral("compra-novo-fornecedor-atualizar-precos"), windowsNow(), {question});
    QAbstractButton *keep = findButton(question, QStringLiteral("Manter preços atuais"));
    ASSERT_TRUE(keep);
    clickThroughWindow(keep);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));
    settle();

    // "Finalizar", then its "Finalizar": the confirmation over the dialog.
    ASSERT_TRUE(purchase->finalizeButton() && purchase->finalizeButton()->isEnabled());
    clickThroughWindow(purchase->finalizeButton());
    QPointer<QuarvDialogRoute> finalize = waitForRoute(kFinalizePurchaseTitle);
    ASSERT_TRUE(finalize) << visibleRoutes().size() << " dialogs open";
    settle();
    expectOnItsSurface(finalize, QStringLiteral("\"Finalizar compra\""));
    auto *confirm = finalize->findChild<QAbstractButton *>(QStringLiteral("finalizeConfirm"));
    ASSERT_TRUE(confirm);
    scrollIntoView(confirm);
    clickThroughWindow(confirm);
    QPointer<QuarvDialogRoute> sure = waitForRoute(QStringLiteral("Deseja finalizar a compra?"));
    ASSERT_TRUE(sure);
    ASSERT_NE(sure, finalize);
    settle();
    stop(QStringLiteral("compra-confirmar-finalizacao"), windowsNow(), {finalize, sure});
    expectOnItsSurface(sure, QStringLiteral("\"Confirmar finalização\""));
    expectDimmedBeneath(finalize, sure, QStringLiteral("\"Finalizar compra\" under \"Confirmar finalização\""));

    clickThroughWindow(findButton(sure, QStringLiteral("Não")));
    ASSERT_TRUE(waitUntil([&] { return !sure || !sure->isVisible(); }, 5000ms));
    settle();
    expectOnItsSurface(finalize, QStringLiteral("\"Finalizar compra\" once the confirmation closed"));
    closeDialogsDownTo(0);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
}

TEST_F(SurfacesTour, TheCashDesksPaymentConfirmationDimsTheFinancialConfirmationBeneath) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // The cash desk, its code typed into the scanner's field: purchase 5306.
    AppQrScannerPage *page = openScannerPage();
    ASSERT_TRUE(page);
    settle();
    // At a person's pace, as a cashier types a number (a reader's burst has
    // its own stops below).
    const QPointer<QWidget> pageShown(page);
    typeAtPersonsPace(page, QStringLiteral("5306"));
    pumpEvents(150ms);
    pressKeyThroughWindow(page, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !pageShown || !pageShown->isVisible(); }, 5000ms)) << "the page stays open";
    QPointer<QuarvDialogRoute> financial = waitForRoute(QStringLiteral("Confirmação financeira — Compra"));
    ASSERT_TRUE(financial) << visibleRoutes().size() << " dialogs open";
    settle();
    expectOnItsSurface(financial, QStringLiteral("\"Confirmação financeira\""));

    QAbstractButton *confirm = findButton(financial, QStringLiteral("Confirmar"));
    ASSERT_TRUE(confirm);
    scrollIntoView(confirm);
    clickThroughWindow(confirm);
    QPointer<QuarvDialogRoute> sure = waitForRoute(QStringLiteral("Confirmação de pagamento"));
    ASSERT_TRUE(sure) << visibleText(financial).toStdString();
    ASSERT_NE(sure, financial);
    settle();
    stop(QStringLiteral("caixa-confirmacao-de-pagamento"), windowsNow(), {financial, sure});
    expectOnItsSurface(sure, QStringLiteral("\"Confirmação de pagamento\""));
    expectDimmedBeneath(financial, sure,
                        QStringLiteral("\"Confirmação financeira\" under \"Confirmação de pagamento\""));

    clickThroughWindow(findButton(sure, QStringLiteral("Voltar")));
    ASSERT_TRUE(waitUntil([&] { return !sure || !sure->isVisible(); }, 5000ms));
    settle();
    expectOnItsSurface(financial, QStringLiteral("\"Confirmação financeira\" once the question closed"));
    EXPECT_EQ(service.count("POST", QStringLiteral("/api/caixa/confirm-payment")), 0);
    closeDialogsDownTo(0);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
}

// "Ler QR Code" at the cash desk takes a reader's burst itself: the page
// closes at once with the code, and the payment it opens has no scanner page
// behind it. In "Confirmação financeira" the message of a discount that does
// not read stands under the body: "Confirmar" stays under the pointer, and a
// second click there reaches it again.
TEST_F(SurfacesTour, AReadersBurstLeavesNoScannerPageAndTheMessageLeavesConfirmarUnderThePointer) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    QList<QPointer<QWidget>> before;
    AppQrScannerPage *page = openScannerPage(&before);
    ASSERT_TRUE(page);
    const QPointer<QuarvDialogRoute> scanner = QuarvDialogRoute::enclosing(page);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(waitUntil([&] { return page->codeField()->hasFocus(); }, 5000ms));
    settle();
    stop(QStringLiteral("caixa-ler-qr-code"), before, {scanner});

    // A reader's burst: the keys to the window a millisecond apart, Enter last.
    QWindow *keyboard = page->window()->windowHandle();
    ASSERT_TRUE(keyboard);
    for (const char key : {'5', '3', '0', '6'}) {
        QTest::keyClick(keyboard, key);
    }
    QTest::keyClick(keyboard, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !scanner || !scanner->isVisible(); }, 5000ms))
        << "the scanner page stays open after the reader's Enter";
    QPointer<QuarvDialogRoute> financial = waitForRoute(QStringLiteral("Confirmação financeira — Compra"));
    ASSERT_TRUE(financial) << visibleRoutes().size() << " dialogs open";
    settle();
    EXPECT_EQ(shownAnywhere<AppQrScannerPage>(), nullptr) << "a scanner page is left behind the payment";
    EXPECT_EQ(visibleRoutes().size(), 1) << "only the payment's confirmation is open";

    // An unreadable discount, then "Confirmar" clicked where it stands.
    auto *discount = financial->findChild<QLineEdit *>(QStringLiteral("Valor desconto"));
    QAbstractButton *confirm = findButton(financial, QStringLiteral("Confirmar"));
    ASSERT_TRUE(discount && confirm);
    int presses = 0;
    QObject::connect(confirm, &QAbstractButton::clicked, confirm, [&presses] { ++presses; });
    scrollIntoView(discount);
    clickThroughWindow(discount);
    pressKeyThroughWindow(financial, Qt::Key_A, Qt::ControlModifier);
    typeAtPersonsPace(financial, QStringLiteral("abc"));
    pumpEvents(150ms);
    // Off the button's centre, where the pointer rests after each click.
    const QPoint where = confirm->mapToGlobal(QPoint(0, 0));
    const QPoint pointer = confirm->mapToGlobal(QPoint(confirm->width() / 4, confirm->height() / 2));
    clickOnTheScreenAt(pointer, confirm);
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }, 5000ms)) << "the click missed \"Confirmar\"";
    auto *error = financial->findChild<QLabel *>(QStringLiteral("caixaConfirmationError"));
    ASSERT_TRUE(error);
    ASSERT_TRUE(waitUntil(
        [&] { return error->isVisible() && error->text() == QStringLiteral("Valor inválido em Valor desconto."); },
        5000ms))
        << error->text().toStdString();
    settle();
    EXPECT_EQ(confirm->mapToGlobal(QPoint(0, 0)), where) << "the message moved \"Confirmar\"";
    stop(QStringLiteral("caixa-confirmacao-financeira-erro"), before, {financial});
    expectOnItsSurface(financial, QStringLiteral("\"Confirmação financeira\" with its message"));

    clickOnTheScreenAt(pointer, confirm);
    EXPECT_TRUE(waitUntil([&] { return presses == 2; }, 5000ms)) << "a second click where \"Confirmar\" stood missed it";
    settle();
    EXPECT_EQ(error->text(), QStringLiteral("Valor inválido em Valor desconto."));
    EXPECT_EQ(confirm->mapToGlobal(QPoint(0, 0)), where);
    EXPECT_EQ(service.count("POST", QStringLiteral("/api/caixa/confirm-payment")), 0);
    closeDialogsDownTo(0);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));
}

// A purchase's details read their predicted profit on one line beside the
// order's number, the money never broken from its label.
TEST_F(SurfacesTour, APurchasesDetailsReadThePredictedProfitOnOneLine) {
    serveTheYard([this] {
        service.on("GET", QStringLiteral("/api/orders/5390"),
                   FakeReply::json(QJsonObject{{"orderNumber", "5390"}, {"type", "compra"}, {"total", 1260.0},
                                               {"clientName", "Sucataria Boa Vista"},
                                               {"supplier", "Sucataria Boa Vista"}}));
        service.on("GET", QStringLiteral("/api/orders/5390/details"),
                   FakeReply::json(QJsonArray{QJsonObject{{"material", "Cobre misto"}, {"quantity", 35},
                                                          {"unitPrice", 36.0}, {"valor_venda", 41.5},
                                                          {"total", 1260.0}}}));
        servePixPaymentToJose(service, QStringLiteral("5390"));
    });
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    const QList<QPointer<QWidget>> before = windowsNow();
    OrdersDetailsScreen *details = openOrder(window, QStringLiteral("5390"), QStringLiteral("orderDetailsBack"));
    ASSERT_TRUE(details);
    auto *profit = details->findChild<QLabel *>(QStringLiteral("orderDetailsProfit"));
    ASSERT_TRUE(profit && profit->isVisible());
    stop(QStringLiteral("pedido-lucro-previsto"), before);
    EXPECT_EQ(profit->text(), QStringLiteral("Lucro previsto: R$ 192,50"));
    const QFontMetrics metrics(profit->font());
    EXPECT_GE(profit->contentsRect().width(), metrics.horizontalAdvance(profit->text()));
    EXPECT_LT(profit->height(), 2 * metrics.lineSpacing()) << "\"Lucro previsto\" takes a second line";
}

TEST_F(SurfacesTour, TheOrdersPixAndBankDialogsKeepOpenBesideAClickAndThePixCopyNoticeShowsOverThem) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // The PIX data of purchase 5306, as a dialog on the 1366x768 window.
    OrdersDetailsScreen *details = openOrder(window, QStringLiteral("5306"), QStringLiteral("orderDetailsPix"));
    ASSERT_TRUE(details);
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix")));
    QPointer<QuarvDialogRoute> pix = waitForRoute(OrderPayeeDialogTexts::kPixTitle);
    ASSERT_TRUE(pix);
    settle();
    auto *copy = pix->findChild<QAbstractButton *>(QStringLiteral("orderPixCopyAction"));
    ASSERT_TRUE(copy && copy->isVisible());

    // A click beside it leaves it open.
    clickOnTheScreenAt(besideTheDialog(pix), copy);
    ASSERT_TRUE(pix && pix->isVisible()) << "a click beside the PIX dialog closed it";

    // "Copiar código": the code in the clipboard, and its notice seen over
    // the dialog, which stays.
    QGuiApplication::clipboard()->clear();
    clickThroughWindow(copy);
    QWidget *notice = shownNotice(copy);
    ASSERT_NO_FATAL_FAILURE(expectNoticeSeenOver(pix, notice, OrderPayeeDialogTexts::kCopied));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    stop(QStringLiteral("pedido-pix-copiado"), windowsNow(), {pix});

    clickThroughWindow(pix->findChild<QAbstractButton *>(QStringLiteral("quarvFormClose")));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms)) << "its close control closes it";
    settle();

    // The bank account of purchase 5307.
    details = openOrder(window, QStringLiteral("5307"), QStringLiteral("orderDetailsBank"));
    ASSERT_TRUE(details);
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsBank")));
    QPointer<QuarvDialogRoute> bank = waitForRoute(OrderPayeeDialogTexts::kBankTitle);
    ASSERT_TRUE(bank);
    settle();
    auto *close = bank->findChild<QAbstractButton *>(QStringLiteral("orderBankClose"));
    ASSERT_TRUE(close && close->isVisible());
    clickOnTheScreenAt(besideTheDialog(bank), close);
    ASSERT_TRUE(bank && bank->isVisible()) << "a click beside the bank-account dialog closed it";
    stop(QStringLiteral("pedido-conta-bancaria-apos-clique-ao-lado"), windowsNow(), {bank});
    // The click left the keyboard with the dialog: Escape, typed, still
    // reaches it.
    pressOnTheKeyboard(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms))
        << "Escape typed after a click beside the bank-account dialog did not reach it (" << modeName().toStdString()
        << ")";
    if (!visibleRoutes().isEmpty()) {
        clickThroughWindow(close);
    }
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms)) << "its own button closes it";
    settle();

    // A window 760 wide: the PIX data is a page of the whole window, and its
    // copy notice shows over it.
    window->showNormal();
    window->resize(760, 740);
    ASSERT_TRUE(waitUntil([&] { return window->width() == 760; }, 5000ms)) << window->width();
    details = openOrder(window, QStringLiteral("5306"), QStringLiteral("orderDetailsPix"));
    ASSERT_TRUE(details);
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix")));
    QWidget *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = shownAnywhere<QWidget>(QStringLiteral("orderPixPage"))) != nullptr; },
                          5000ms));
    settle();
    auto *pageCopy = page->findChild<QAbstractButton *>(QStringLiteral("orderPixCopyAction"));
    ASSERT_TRUE(pageCopy && pageCopy->isVisible());
    // The wide dialog's notice has had its time: the one read below is the page's.
    ASSERT_TRUE(waitUntil([&] { return QuarvFeedback::currentSnack(page) == nullptr; }, 10000ms));
    clickThroughWindow(pageCopy);
    QWidget *pageNotice = shownNotice(pageCopy);
    ASSERT_TRUE(pageNotice);
    EXPECT_EQ(noticeText(pageNotice), OrderPayeeDialogTexts::kCopied);
    EXPECT_TRUE(page->isVisible());
    const double shown = shareShownOnScreen(pageNotice, screenNow(), 8);
    EXPECT_GE(shown, 0.95) << "only " << qRound(shown * 100) << "% of the notice is on the screen over the page";
    QWidget *pageButtons = page->findChild<QWidget *>(QStringLiteral("orderPixPageButtons"));
    ASSERT_TRUE(pageButtons);
    EXPECT_LE(pageNotice->mapToGlobal(QPoint(0, pageNotice->height())).y(), pageButtons->mapToGlobal(QPoint(0, 0)).y())
        << "the notice covers the page's buttons";
    stop(QStringLiteral("pedido-pix-copiado-760"), windowsNow());
    clickThroughWindow(page->findChild<QAbstractButton *>(QStringLiteral("orderPixPageClose")));
    ASSERT_TRUE(waitUntil([&] { return !shownAnywhere<QWidget>(QStringLiteral("orderPixPage")); }, 5000ms));
    settle();
}

// The stop of a dialog that stands alone over the window, named for the mode.
void lookAtDialogStop(QuarvDialogRoute *route, const QString &name) {
    lookAtStop({.stem = QStringLiteral("superficies-") + modeName() + u'-' + name, .windows = {route}, .front = route});
}

// A form's outcome given from inside its dialog, over a 1366x768 window of
// its own against the fake service.
class FormNoticesTour : public DialogTour {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DialogTour::SetUp());
        if (IsSkipped()) {
            return;
        }
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
    }
};

TEST_F(FormNoticesTour, NewUserWithALoginAlreadyTakenShowsTheServicesTextWhileTheDialogIsOpen) {
    const QString taken = QStringLiteral("Já existe um usuário com o login ana.");
    service.on("POST", QStringLiteral("/user_management/users"), FakeReply::json(QJsonObject{{"error", taken}}, 409));
    signInAsMaster();
    auto *dialog = new UserFormDialog(userManagementControllerProvider(AppScope::root()), true);
    auto showing = showQuarvDialogRoute(window.get(), dialog, {.barrierDismissible = false});
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Novo usuário"));
    ASSERT_TRUE(route);

    const auto typeInto = [&](const QString &name, const QString &text) {
        auto *field = dialog->findChild<FormTextField *>(name);
        ASSERT_TRUE(field && field->lineEdit()) << name.toStdString();
        scrollIntoView(field->lineEdit());
        clickThroughWindow(field->lineEdit());
        typeThroughWindow(route, text);
        ASSERT_EQ(field->lineEdit()->text(), text) << name.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("usuarioField"), QStringLiteral("ana")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("senhaField"), QStringLiteral("segredo123")));
    // The confirmation, reached by Tab as a person goes on typing.
    pressKeyThroughWindow(route, Qt::Key_Tab);
    typeThroughWindow(route, QStringLiteral("segredo123"));
    auto *confirmation = dialog->findChild<FormTextField *>(QStringLiteral("confirmarSenhaField"));
    ASSERT_TRUE(confirmation && confirmation->lineEdit());
    ASSERT_EQ(confirmation->lineEdit()->text(), QStringLiteral("segredo123"));
    QWidget *save = nullptr;
    for (QWidget *w : findWidgetsWithText(route, QStringLiteral("Cadastrar"))) {
        save = w->isVisible() ? w : save;
    }
    ASSERT_TRUE(save && save->isEnabled()) << (save ? describeWidget(save).toStdString() : std::string("none"));
    clickThroughWindow(save);
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", QStringLiteral("/user_management/users")) == 1; }, 5000ms))
        << visibleText(route).toStdString();
    QWidget *notice = shownNotice(dialog);
    ASSERT_NO_FATAL_FAILURE(expectNoticeSeenOver(route, notice, taken));
    lookAtDialogStop(route, QStringLiteral("novo-usuario-login-em-uso"));
    click(findButton(route, QStringLiteral("Cancelar")));
    runTask(std::move(showing));
}

TEST_F(FormNoticesTour, AProfileSavedWithoutANameOrACodeIsToldWhileTheDialogIsOpen) {
    service.on("GET", QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"perfis", QJsonArray{}}}));
    signInAsMaster();
    auto *screen = new PerfisPermissoesScreen;
    window = std::make_unique<RoutedWindow>(screen);
    window->setWindowTitle(QStringLiteral("Quarvex"));
    window->resize(1366, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitUntil([&] { return !screen->state().loading; }, 5000ms));
    QAbstractButton *create = findButton(screen, QStringLiteral("Novo perfil"));
    ASSERT_TRUE(create);
    clickThroughWindow(create);
    QPointer<QuarvDialogRoute> route = waitForRoute(QStringLiteral("Código do perfil"));
    ASSERT_TRUE(route);
    auto *form = route->findChild<PerfilEditorForm *>();
    ASSERT_TRUE(form && form->nomeField() && form->codigoField());
    QAbstractButton *save = findButton(route, QStringLiteral("Salvar"));
    ASSERT_TRUE(save);

    // Saved with nothing typed, then with the name alone: each refusal is read
    // on the screen while the dialog stays.
    scrollIntoView(save);
    clickThroughWindow(save);
    const QString noName = QStringLiteral("Informe o nome do perfil.");
    ASSERT_NO_FATAL_FAILURE(expectNoticeSeenOver(route, shownNotice(route, noName), noName));
    lookAtDialogStop(route, QStringLiteral("novo-perfil-sem-nome"));
    scrollIntoView(form->nomeField()->editor());
    clickThroughWindow(form->nomeField()->editor());
    typeThroughWindow(route, QStringLiteral("Vendedor"));
    scrollIntoView(save);
    clickThroughWindow(save);
    const QString noCode = QStringLiteral("Informe o código do perfil.");
    ASSERT_NO_FATAL_FAILURE(expectNoticeSeenOver(route, shownNotice(route, noCode), noCode));
    lookAtDialogStop(route, QStringLiteral("novo-perfil-sem-codigo"));
    EXPECT_EQ(service.count("POST", QStringLiteral("/perfis")), 0);
}

TEST_F(FormNoticesTour, TheCashDesksPixCopyNoticeShowsWhileItsDialogIsOpen) {
    signInAsMaster();
    CaixaFinancialConfirmRequest request;
    request.lookup = CaixaPaymentLookup::fromJson(
        QJsonObject{{"kind", "compra"},
                    {"valorFinal", 1234.5},
                    {"name", "Sucata Boa Vista"},
                    {"number", "4000"},
                    {"orderPaymentInfo", QJsonObject{{"pagamento_id", 3},
                                                     {"nome_pix", "Ana Souza"},
                                                     {"chave_pix", "529.982.247-25"},
                                                     {"cpf_cnpj", "529.982.247-25"}}}});
    request.hasOpenSession = true;
    auto opening = showCaixaFinancialConfirmationDialog(window.get(), std::move(request));
    QPointer<QuarvDialogRoute> confirmation = waitForRoute(QStringLiteral("Confirmação financeira — Compra"));
    ASSERT_TRUE(confirmation);
    QAbstractButton *showPix = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (showPix = findButton(confirmation, CaixaPaymentPartiesTexts::kExibirPix)); },
                          5000ms));
    scrollIntoView(showPix);
    clickThroughWindow(showPix);
    QPointer<QuarvDialogRoute> pix = waitForRoute(CaixaPaymentPixTexts::kPagamentoPix);
    ASSERT_TRUE(pix);
    QAbstractButton *copy = findButton(pix, CaixaPaymentPixTexts::kCopiar);
    ASSERT_TRUE(copy);
    scrollIntoView(copy);
    clickThroughWindow(copy);
    ASSERT_NO_FATAL_FAILURE(expectNoticeSeenOver(pix, shownNotice(pix, CaixaPaymentPixTexts::kCopiado),
                                                 CaixaPaymentPixTexts::kCopiado));
    lookAtDialogStop(pix, QStringLiteral("caixa-pix-copiado"));
    clickThroughWindow(findButton(pix, CaixaPaymentPixTexts::kFechar));
    ASSERT_TRUE(waitUntil([&] { return !pix || !pix->isVisible(); }, 5000ms));
    confirmation->closeWith(std::nullopt);
    runTask(std::move(opening));
}

}  // namespace surfaces_tour
