/*
 * Shows one order with its money, items and QR code, and runs the actions on it: print, preview,
 * share, NF-e and payee choice. The title bar and the stack are made once; the cards are thrown
 * away and rebuilt from the controller's state whenever it or the login changes, so no pointer
 * into a card may be kept. Actions are coroutines started with spawn, and their steps are mostly
 * awaited through guarded, where an empty or false result ends the action. Print and preview
 * refresh the order, complete its payment data, add the operator and the restriction marks, and
 * only then build the receipt request.
 */
#include "presentation/features/orders/view/order_details_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/config/environment.h"
#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/state/order_details_values.h"
#include "presentation/features/orders/widgets/order_details_fiscal_flow.h"
#include "presentation/features/orders/widgets/order_details_payee_dialogs.h"
#include "presentation/features/receipts/view/coupon_receipt_preview_screen.h"
#include "presentation/widgets/galeria_item_pedido_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/access_control.h"
#include "utils/images/qr_code_image.h"
#include "utils/order_deep_link.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <functional>

namespace qv {

namespace {

using DetailsTexts = OrderDetailsScreenTexts;
// Given to the snacks that report how an action ended, four seconds each; the notice for a copied
// code does not use it.
constexpr std::chrono::milliseconds kDetailsNotice{4000};

const QColor kDetailsSaleAccent(0xE6, 0x4A, 0x19);      // deep orange 700
// Also the colour of a profit of zero or more, so changing it affects sales too.
const QColor kDetailsPurchaseAccent(0x38, 0x8E, 0x3C);  // green 700
const QColor kDetailsLossColour(0xD3, 0x2F, 0x2F);      // red 700

// Lines wrap by default, so long names grow downwards instead of widening the card. A caller that
// needs a single line turns wrapping off, as the profit does. The object name is set only when one
// is given.
QLabel *detailsTextLine(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    // Every text from the service is shown as it is, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// name() gives the #rrggbb form, so the sale accent becomes "color: #e64a19;". Any transparency in
// the colour is dropped.
QString detailsColourCss(const QColor &colour) { return QStringLiteral("color: %1;").arg(colour.name()); }

// The frame comes without a layout; the caller installs its own.
QFrame *detailsCard(QWidget *parent, const QString &objectName) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// The side the QR picture aims for, in pixels. The column width below is the harder limit, so a
// code that cannot be scaled evenly may end up slightly smaller.
constexpr int kDetailsQrSide = 100;
constexpr int kDetailsQrColumnWidth = 132;

// A click on the watched widget runs the action (a label as a tap target).
class DetailsTapFilter : public QObject {
public:
    // The parent owns the filter. Passing the watched widget as parent makes both go together, so
    // the action cannot run for a widget that no longer exists.
    DetailsTapFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    // The type is tested before the cast, since only mouse events may be read as QMouseEvent.
    // Returning true consumes the release, so the label does not handle it again; other buttons
    // and events take the normal path.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The pointer must hold an exception, because rethrowing an empty one is undefined. The text is
// meant for the log; what the user reads comes from detailsPrintCause.
QString detailsFailureText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

// The printing's own words are its cause (the printer, the spooler); any
// other failure gets the shared reading, or none.
QString detailsPrintCause(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &e) {
        return e.message();
    } catch (...) {
        // The empty fallback lets the caller leave the cause out when the shared reading has
        // nothing to offer.
        return userFacingError(std::current_exception(), QString());
    }
}

}  // namespace

// Joins failure, cause and hint with single spaces. A cause of " sem papel " is trimmed and stands
// between the two fixed texts; a blank one is left out, without a double space.
QString orderDetailsPrintFailureText(const QString &cause) {
    QString text = DetailsTexts::kPrintFailed;
    if (!cause.trimmed().isEmpty()) {
        text += u' ' + cause.trimmed();
    }
    return text + u' ' + DetailsTexts::kPrinterSettingsHint;
}

OrdersDetailsScreen::OrdersDetailsScreen(QString numeroPedido, QWidget *parent)
    : OrdersDetailsScreen(std::move(numeroPedido), Options{}, parent) {}

OrdersDetailsScreen::OrdersDetailsScreen(QString numeroPedido, Options options, QWidget *parent)
    : QWidget(parent), m_numeroPedido(std::move(numeroPedido)), m_options(options) {
    setObjectName(QStringLiteral("ordersDetailsScreen"));
    AppScope &scope = AppScope::root();
    // The controller gets this screen as its parent, so it needs no delete of its own.
    m_controller = new OrderDetailsController(m_numeroPedido, ordersLocalDataSourceProvider(scope), this);

    ScreenPageFrame frame(this);
    // Must come before the first render, which uses the four action buttons without checking that
    // they exist.
    buildTitleBar(frame);

    m_stack = new QStackedWidget(this);
    m_busy = centredBusyPage(m_stack);
    // Pages are added in a fixed order: the busy page is index 0 and the scroll area index 1.
    // render selects the second by its number, so a page inserted between them would be shown
    // instead of the order.
    m_stack->addWidget(m_busy);
    // placeInPage is off because the scroll area goes into the stack below, not straight into the
    // page.
    QScrollArea *scroll =
        frame.addScrollArea({.objectName = QStringLiteral("orderDetailsScroll"), .placeInPage = false});
    const ScreenPageFrame::Column column = frame.addColumn({.spacing = 12});
    m_content = column.widget;
    m_column = column.layout;
    m_stack->addWidget(scroll);
    frame.pageLayout()->addWidget(m_stack, 1);

    // Connected before any load starts, so the first change already reaches render.
    connect(m_controller, &NotifierBase::changed, this, &OrdersDetailsScreen::render);

    AppDataRefreshController &refresh = appDataRefreshProvider(scope);
    // The value at opening is the baseline. With 5 stored, a signal that still carries 5 does
    // nothing, while 6 is stored and reloads the order once.
    m_lastRefresh = refresh.state();
    // With this screen as context the connection ends when the screen does. The captured reference
    // is used only while refresh itself is emitting.
    connect(&refresh, &NotifierBase::changed, this, [this, &refresh] {
        const int value = refresh.state();
        if (value != m_lastRefresh) {
            m_lastRefresh = value;
            spawn(m_controller->load());
        }
    });
    // Another login can change the restriction and the right to see profit, so the cards are
    // redrawn; the order itself is not loaded again.
    connect(&scope.get<AuthController>(), &NotifierBase::changed, this, &OrdersDetailsScreen::render);

    // Puts the page and its buttons into a defined state before the two loads below report
    // anything.
    render();
    spawn(m_controller->loadMoneyPreference());
    spawn(m_controller->load());
}

OrdersDetailsScreen::~OrdersDetailsScreen() = default;

// A user still held in the auth state is ignored unless the state counts as authenticated, so
// callers get none after a logout.
std::optional<UserAccount> OrdersDetailsScreen::currentUser() const {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    return auth.isAuthenticated() ? auth.user : std::nullopt;
}

// Asked afresh on each call instead of being stored, so the answer follows a change of login.
bool OrdersDetailsScreen::userInRestrictedMode() const {
    return accessControlProvider().isPurchaseRestrictedMode(currentUser());
}

// Both conditions are needed: a restricted user still sees sales in full, and other users see
// purchases in full. Before a header is loaded, the test runs on an empty object.
bool OrdersDetailsScreen::restrictedPurchaseView() const {
    const QJsonObject header = m_controller->state().header.value_or(QJsonObject());
    return userInRestrictedMode() && orderIsPurchaseForRestriction(header);
}

bool OrdersDetailsScreen::isSaleOrder() const {
    return orderIsSale(m_controller->state().header.value_or(QJsonObject()));
}

void OrdersDetailsScreen::buildTitleBar(ScreenPageFrame &frame) {
    m_titleBar = frame.addTitleBar({.title = DetailsTexts::kTitlePrefix + m_numeroPedido,
                                    .objectName = QStringLiteral("orderDetailsTitleBar"),
                                    .backToolTip = DetailsTexts::kBack,
                                    .backObjectName = QStringLiteral("orderDetailsBack")});
    m_titleBar->popPageOrCloseOnBack(this);
    QStyle *s = style();
    m_share = m_titleBar->addTrailingAction(s->standardIcon(QStyle::SP_DialogYesButton), DetailsTexts::kShare,
                                            QStringLiteral("orderDetailsShare"));
    m_preview = m_titleBar->addTrailingAction(s->standardIcon(QStyle::SP_FileDialogContentsView), DetailsTexts::kPreview,
                                              QStringLiteral("orderDetailsPreview"));
    m_print = m_titleBar->addTrailingAction(s->standardIcon(QStyle::SP_DialogSaveButton), DetailsTexts::kPrint,
                                            QStringLiteral("orderDetailsPrint"));
    m_nfe = m_titleBar->addTrailingAction(s->standardIcon(QStyle::SP_FileIcon), DetailsTexts::kNfe,
                                          QStringLiteral("orderDetailsNfe"));
    // The handlers are coroutines and a click cannot wait for them, so each one is handed to
    // spawn.
    connect(m_share, &QToolButton::clicked, this, [this] { spawn(shareCouponViaWhatsApp()); });
    connect(m_preview, &QToolButton::clicked, this, [this] { spawn(previewCoupon()); });
    connect(m_print, &QToolButton::clicked, this, [this] { spawn(printCoupon()); });
    connect(m_nfe, &QToolButton::clicked, this, [this] { spawn(emitirNfeDev()); });
}

// Brings the whole page in line with the state. The buttons are set first, because they must also
// be right when the method leaves early with only the busy page showing.
void OrdersDetailsScreen::render() {
    const OrderDetailsState &st = m_controller->state();
    const bool restricted = restrictedPurchaseView();
    // Actions need a loaded order and no load in progress, so none can start from data that is
    // about to be replaced.
    const bool enabled = st.loaded && !st.loading && st.actionsEnabled();
    // A value in the options wins over the environment's setting; emitirNfeDev applies the same
    // rule.
    const bool nfe = m_options.nfeModuleEnabled.value_or(Environment::nfeModuleEnabled());
    // A restricted purchase loses sharing and preview but keeps printing, whose receipt gets the
    // restriction marks.
    m_share->setVisible(!restricted);
    m_preview->setVisible(!restricted);
    m_nfe->setVisible(nfe && isSaleOrder());
    for (QToolButton *b : {m_share, m_preview, m_print, m_nfe}) {
        b->setEnabled(enabled);
    }

    // On the first load there is no order to draw yet. During a later reload the busy page is
    // shown too, but the cards are still rebuilt behind it.
    if (st.loading && !st.loaded) {
        m_stack->setCurrentWidget(m_busy);
        return;
    }
    if (st.loading) {
        m_stack->setCurrentWidget(m_busy);
    } else {
        m_stack->setCurrentIndex(1);
    }
    // The cards are made anew on every pass. Without emptying the column first, each change would
    // add another set below the old one.
    esvaziarLayout(m_column);
    m_column->addWidget(buildOrderCard(m_content));
    m_column->addWidget(buildItemsCard(m_content));
    if (!restricted) {
        m_column->addWidget(buildSendImagesCard(m_content));
    }
    // Takes up the spare height, so short orders stay at the top instead of being spread over the
    // page.
    m_column->addStretch(1);
}

QWidget *OrdersDetailsScreen::buildOrderCard(QWidget *parent) {
    const OrderDetailsState &st = m_controller->state();
    const QJsonObject header = st.header.value_or(QJsonObject());
    const QString typeLabel = orderTypeLabel(header);
    const bool purchase = orderLabelIsPurchase(typeLabel);
    const bool sale = orderLabelIsSale(typeLabel);
    const bool restricted = restrictedPurchaseView();
    // The restriction overrides the eye: a restricted purchase hides its money even when the
    // stored preference says to show it.
    const bool moneyShown = st.moneyShown && !restricted;
    const QString shownNumber = orderShownNumber(header, m_numeroPedido);
    // Sale is tested first, then purchase; an order that is neither gets the normal text colour.
    const QColor accent = sale ? kDetailsSaleAccent : purchase ? kDetailsPurchaseAccent : palette().color(QPalette::WindowText);

    QFrame *frame = detailsCard(parent, QStringLiteral("orderDetailsOrderCard"));
    auto *column = new QVBoxLayout(frame);

    // Title row with the eye and the profit.
    auto *titleRow = new QHBoxLayout;
    auto *title = detailsTextLine(QStringLiteral("Pedido: ") + shownNumber, frame, QStringLiteral("orderDetailsNumber"));
    // This bold font is reused for the profit, the total and the headings, including those built
    // by the helper methods.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleRow->addWidget(title, 1);
    // A restricted purchase gets no eye, since its amounts stay masked whatever the preference is.
    if (!restricted) {
        auto *eye = new QToolButton(frame);
        eye->setObjectName(QStringLiteral("orderDetailsEye"));
        // The tooltip names what a click will do, while the icon shows how things stand now: with
        // money visible, the open eye goes with the text for hiding.
        eye->setToolTip(st.moneyShown ? DetailsTexts::kHideMoney : DetailsTexts::kShowMoney);
        eye->setAccessibleName(eye->toolTip());
        eye->setIcon(QuarvIcon(st.moneyShown ? QuarvGlyph::visibility : QuarvGlyph::visibilityOff)
                         .toQIcon(20, palette().color(QPalette::ButtonText)));
        eye->setIconSize(QSize(20, 20));
        eye->setAutoRaise(true);
        connect(eye, &QToolButton::clicked, this, [this] { spawn(m_controller->toggleMoneyShown()); });
        titleRow->addWidget(eye);
    }
    QLabel *profit = nullptr;
    // Four things must hold: money is switched on, the purchase is not restricted, the user may
    // see profit, and the order is a sale or a purchase. Otherwise profit stays null and both
    // places below skip it.
    if (moneyShown && accessControlProvider().canViewOrderProfit(currentUser()) && (sale || purchase)) {
        // A sale shows its profit, a purchase only an expected one, hence the two calculations and
        // the two labels.
        const double value = sale ? orderSaleProfit(st.items) : orderPurchaseProfit(st.items);
        profit = detailsTextLine((sale ? QStringLiteral("Lucro: ") : QStringLiteral("Lucro previsto: ")) +
                              formatOrderMoney(value),
                          frame, QStringLiteral("orderDetailsProfit"));
        profit->setFont(bold);
        // Zero counts as a gain and is green; only a negative value is red.
        profit->setStyleSheet(detailsColourCss(value >= 0 ? kDetailsPurchaseAccent : kDetailsLossColour));
        // One line, the money beside its label: the title beside it gives way.
        profit->setWordWrap(false);
    }
    // Uses the screen's width at the moment the card is built: at 768 the profit gets a line of
    // its own under the title, at 769 it sits beside it.
    const bool narrow = width() <= 768;
    if (profit && !narrow) {
        titleRow->addWidget(profit);
    }
    column->addLayout(titleRow);
    if (profit && narrow) {
        column->addWidget(profit);
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *info = new QVBoxLayout;
    // An order whose type yields no counterparty label falls back to "Cliente".
    const QString label = orderCounterpartyLabel(typeLabel, header).value_or(QStringLiteral("Cliente"));
    info->addWidget(detailsTextLine(label + QStringLiteral(": ") + orderCounterpartyShown(header), frame,
                             QStringLiteral("orderDetailsCounterparty")));
    const double total = orderTotal(header, st.items);
    // There are three outcomes: money shown prints the amount, a restricted purchase prints the
    // mask, and money hidden with the eye leaves the line out altogether.
    if (moneyShown || restricted) {
        auto *totalLine = detailsTextLine(QStringLiteral("Total: ") + (restricted ? OrderDetailsTexts::kMasked
                                                                            : formatOrderMoney(total)),
                                   frame, QStringLiteral("orderDetailsTotal"));
        totalLine->setFont(bold);
        totalLine->setStyleSheet(detailsColourCss(accent));
        info->addWidget(totalLine);
    }
    info->addWidget(detailsTextLine(formatOrderItemsAndWeight(st.items), frame, QStringLiteral("orderDetailsWeight")));
    info->addWidget(detailsTextLine(QStringLiteral("Data: ") +
                                 formatOrderTimestamp(jsonFirstOf(header, {"data_hora", "timestamp", "dataHora",
                                                                           "created_at", "createdAt"})),
                             frame, QStringLiteral("orderDetailsDate")));
    const OrderPayee payee = orderPayee(header);
    info->addWidget(detailsTextLine(QStringLiteral("Forma de pagamento: ") + payee.methodLabel(), frame,
                             QStringLiteral("orderDetailsMethod")));

    // The status belongs to sales and may be absent from the state; without it the whole block,
    // cash desk button included, is left out.
    if (sale && st.financialStatus) {
        addFinancialStatus(info, frame, *st.financialStatus, bold);
    }

    if (purchase) {
        // Hands on the number as shown on the card, not the one the screen was opened with; it is
        // the number the payee is later saved under.
        addPayeeButtons(info, frame, payee.paidByPix(), payee.paidToBank(), shownNumber);
    }
    // The stretch gives the text all the width that the QR column, which is limited in width, does
    // not need.
    row->addLayout(info, 1);

    row->addWidget(buildQrColumn(frame, header, typeLabel, shownNumber, bold));
    column->addLayout(row);
    return frame;
}

// The sale's financial status, with the way to the cash desk.
void OrdersDetailsScreen::addFinancialStatus(QVBoxLayout *info, QFrame *frame, const QJsonObject &fs,
                                             const QFont &bold) {
    auto *heading = detailsTextLine(DetailsTexts::kFinancialHeading, frame, QStringLiteral("orderDetailsFinancialHeading"));
    heading->setFont(bold);
    info->addWidget(heading);
    // The values are read straight from the service's object by key, so a key renamed there must
    // be renamed here and in openCaixa.
    info->addWidget(detailsTextLine(QStringLiteral("Status: ") + financialStatusLabel(fs.value(u"statusPagamento")),
                             frame, QStringLiteral("orderDetailsFinancialStatus")));
    info->addWidget(detailsTextLine(QStringLiteral("Valor recebido: ") +
                                 formatOrderMoney(orderDoubleValue(fs.value(u"valorRecebido"))),
                             frame));
    info->addWidget(detailsTextLine(QStringLiteral("Valor pendente: ") +
                                 formatOrderMoney(orderDoubleValue(fs.value(u"valorPendente"))),
                             frame));
    info->addWidget(detailsTextLine(QStringLiteral("Última data de pagamento: ") +
                                 formatFinancialDate(fs.value(u"lastPaymentDate")),
                             frame));
    auto *caixa = new QPushButton(DetailsTexts::kOpenCaixa, frame);
    caixa->setObjectName(QStringLiteral("orderDetailsOpenCaixa"));
    // openCaixa reads the state when clicked, so nothing from fs, which is only a reference here,
    // has to survive until then.
    connect(caixa, &QPushButton::clicked, this, &OrdersDetailsScreen::openCaixa);
    info->addWidget(caixa, 0, Qt::AlignLeft);
}

// The purchase's payee buttons: its PIX or bank data, and the payee's choice.
void OrdersDetailsScreen::addPayeeButtons(QVBoxLayout *info, QFrame *frame, bool byPix, bool toBank,
                                          const QString &orderNumber) {
    auto *buttons = new QWidget(frame);
    // The flow layout can move buttons to a further row when the card is too narrow for all of
    // them.
    auto *flow = new QuarvFlowLayout(8, buttons);
    // The helper captures locals by reference and must not leave this method. The slots passed to
    // it are copied into their connections and may run long afterwards.
    auto addButton = [&](const QString &text, const QString &name, auto slot) {
        auto *button = new QPushButton(text, buttons);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        flow->addWidget(button);
    };
    // The two tests are independent, so a payee with both kinds of data would get both buttons.
    if (byPix) {
        addButton(DetailsTexts::kPix, QStringLiteral("orderDetailsPix"), [this] { showPixDialog(); });
    }
    if (toBank) {
        addButton(DetailsTexts::kBank, QStringLiteral("orderDetailsBank"), [this] { showBankDialog(); });
    }
    // One of the two choice buttons is present in every case: changing when payment data exists,
    // selecting when there is none. Both start the same coroutine.
    if (byPix || toBank) {
        // The number is captured by value, because the parameter is a reference that ends with the
        // build while the click comes later.
        addButton(DetailsTexts::kChangePayee, QStringLiteral("orderDetailsChangePayee"),
                  [this, orderNumber] { spawn(selectAndApplyBeneficiary(orderNumber)); });
    } else {
        addButton(DetailsTexts::kSelectPayee, QStringLiteral("orderDetailsSelectPayee"),
                  [this, orderNumber] { spawn(selectAndApplyBeneficiary(orderNumber)); });
    }
    info->addWidget(buttons);
}

// The QR column: the type chip and, with a code, the order QR.
QWidget *OrdersDetailsScreen::buildQrColumn(QFrame *frame, const QJsonObject &header, const QString &typeLabel,
                                            const QString &shownNumber, const QFont &bold) {
    const bool purchase = orderLabelIsPurchase(typeLabel);
    const bool sale = orderLabelIsSale(typeLabel);
    auto *qrColumn = new QVBoxLayout;
    qrColumn->setContentsMargins(0, 0, 0, 0);
    qrColumn->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *chip = detailsTextLine(typeLabel, frame, QStringLiteral("orderDetailsTypeChip"));
    chip->setAlignment(Qt::AlignCenter);
    // Pale backgrounds in the accents' families: orange for a sale, green for a purchase, blue for
    // any other type.
    const QColor chipBack = sale ? QColor(0xFF, 0xCC, 0xBC) : purchase ? QColor(0xC8, 0xE6, 0xC9)
                                                                       : QColor(0xBB, 0xDE, 0xFB);
    chip->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 2px 8px;").arg(chipBack.name()));
    qrColumn->addWidget(chip, 0, Qt::AlignHCenter);
    // Without a code the column holds the type chip alone.
    const QString code = orderAuthenticationCode(header);
    if (!code.isEmpty()) {
        auto *caption = detailsTextLine(DetailsTexts::kQrCaption, frame);
        caption->setFont(bold);
        qrColumn->addWidget(caption, 0, Qt::AlignHCenter);
        // The picture encodes the code together with the shown number, whereas a tap copies the
        // code alone.
        const QString payload = OrderDeepLink::buildAuthQrPayload(code, shownNumber);
        // The QR and its caption are two widgets, one above the other, so the
        // caption never takes the QR's width; a tap on either copies the code.
        auto *qr = new QPushButton(frame);
        qr->setObjectName(QStringLiteral("orderDetailsQr"));
        qr->setFlat(true);
        // Keeps the encoded text on the widget, where it can be read without decoding the picture.
        qr->setProperty("qrPayload", payload);
        qr->setToolTip(DetailsTexts::kTapToCopy);
        qr->setAccessibleName(DetailsTexts::kTapToCopy);
        // Whole pixels per module, so the code stays sharp for any reader: at
        // least 100 px wide while that fits the column.
        const QImage modules = renderQrCodeImage(payload.toUtf8(), 1, 4);
        // If no picture could be made, the button keeps its default size and has no icon, but a
        // click still copies the code.
        if (!modules.isNull()) {
            const int width = std::max(1, modules.width());
            // Rounds up to reach 100 px, then steps down until the picture fits 124 px. A 37-pixel
            // source gets factor 3 and 111 px. A 33-pixel source starts at 4, which gives 132 and
            // is too wide, and settles at 3 and 99 px. The factor does not go below 1.
            int factor = std::max(1, (kDetailsQrSide + width - 1) / width);
            while (factor > 1 && width * factor > kDetailsQrColumnWidth - 8) {
                --factor;
            }
            // Fast transformation repeats whole pixels. Smooth scaling would blend black into
            // white at the module edges and make the code harder to scan.
            const QImage image = modules.scaled(modules.width() * factor, modules.height() * factor,
                                                Qt::IgnoreAspectRatio, Qt::FastTransformation);
            qr->setIcon(QPixmap::fromImage(image));
            qr->setIconSize(image.size());
            qr->setProperty("qrImage", image);
            qr->setStyleSheet(QStringLiteral("QPushButton { padding: 2px; border: none; }"));
            // The extra 4 pixels are the style's 2px padding on both sides; without them the
            // picture would be cut.
            qr->setFixedSize(image.size() + QSize(4, 4));
        }
        connect(qr, &QPushButton::clicked, this, [this, code] { copyAuthenticationCode(code); });
        qrColumn->addWidget(qr, 0, Qt::AlignHCenter);
        auto *hint = detailsTextLine(DetailsTexts::kTapToCopy, frame, QStringLiteral("orderDetailsQrHint"));
        hint->setAlignment(Qt::AlignHCenter);
        hint->setMaximumWidth(kDetailsQrColumnWidth);
        QFont small = hint->font();
        // Relative to the label's own font, so the hint follows the application's text size: 10
        // points become 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        hint->setFont(small);
        hint->setStyleSheet(detailsColourCss(palette().color(QPalette::Highlight)));
        hint->setCursor(Qt::PointingHandCursor);
        // A plain label has no clicked signal, hence the filter. It is a child of the hint and
        // disappears with it at the next rebuild.
        hint->installEventFilter(new DetailsTapFilter(hint, [this, code] { copyAuthenticationCode(code); }));
        qrColumn->addWidget(hint);
        // The code in readable form is a third place to tap, next to the picture and its hint.
        auto *codeButton = new QPushButton(code, frame);
        codeButton->setObjectName(QStringLiteral("orderDetailsAuthCode"));
        codeButton->setFlat(true);
        QFont underlined = codeButton->font();
        underlined.setUnderline(true);
        codeButton->setFont(underlined);
        connect(codeButton, &QPushButton::clicked, this, [this, code] { copyAuthenticationCode(code); });
        qrColumn->addWidget(codeButton, 0, Qt::AlignHCenter);
    }
    // A layout has no maximum width of its own, so a widget carries the limit. setLayout also
    // moves the widgets created under frame to this box.
    auto *qrBox = new QWidget(frame);
    qrBox->setObjectName(QStringLiteral("orderDetailsQrColumn"));
    qrBox->setMaximumWidth(kDetailsQrColumnWidth);
    qrBox->setLayout(qrColumn);
    return qrBox;
}

QWidget *OrdersDetailsScreen::buildItemsCard(QWidget *parent) {
    const OrderDetailsState &st = m_controller->state();
    const QJsonObject header = st.header.value_or(QJsonObject());
    const bool restricted = restrictedPurchaseView();
    // Governs the grand total only; the item rows below look at the restriction alone.
    const bool moneyShown = st.moneyShown && !restricted;
    const QString typeLabel = orderTypeLabel(header);
    const QColor accent = orderLabelIsSale(typeLabel)       ? kDetailsSaleAccent
                          : orderLabelIsPurchase(typeLabel) ? kDetailsPurchaseAccent
                                                            : palette().color(QPalette::WindowText);

    QFrame *frame = detailsCard(parent, QStringLiteral("orderDetailsItemsCard"));
    auto *column = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    head->addWidget(detailsTextLine(QStringLiteral("Material"), frame), 1);
    auto *totalHead = detailsTextLine(QStringLiteral("Total"), frame);
    totalHead->setFixedWidth(140);
    totalHead->setAlignment(Qt::AlignRight);
    head->addWidget(totalHead);
    column->addLayout(head);

    // An order without items still gets its column heads and the grand total, with this line
    // between them.
    if (st.items.isEmpty()) {
        column->addWidget(detailsTextLine(DetailsTexts::kNoItems, frame, QStringLiteral("orderDetailsNoItems")));
    }
    int index = 0;
    for (const QJsonObject &item : st.items) {
        auto *box = new QFrame(frame);
        // Numbered from 0 in list order, so each row can be found by name; the labels inside share
        // their names across rows.
        box->setObjectName(QStringLiteral("orderDetailsItem%1").arg(index));
        box->setFrameShape(QFrame::StyledPanel);
        auto *itemColumn = new QVBoxLayout(box);
        auto *first = new QHBoxLayout;
        // An absent material leaves the text empty instead of showing a null in words.
        const QString material = jsonIsPresent(item.value(u"material")) ? jsonTextForm(item.value(u"material"))
                                                                        : QString();
        first->addWidget(detailsTextLine(material, box), 1);
        if (itemPedidoTemImagens(item)) {
            auto *photos = new QToolButton(box);
            photos->setObjectName(QStringLiteral("orderDetailsItemPhotos"));
            photos->setToolTip(DetailsTexts::kPhotos);
            photos->setAccessibleName(DetailsTexts::kPhotos);
            photos->setIcon(QuarvIcon(QuarvGlyph::visibility).toQIcon(20, palette().color(QPalette::ButtonText)));
            photos->setIconSize(QSize(20, 20));
            photos->setAutoRaise(true);
            // item and material are captured as copies, because the list they come from may be
            // replaced by a reload before the click. The data source is asked for only at the
            // click.
            connect(photos, &QToolButton::clicked, this, [this, item, material] {
                spawn(mostrarImagensRemotasItemPedido(this, m_controller->dataSource(), imagensDoItemPedido(item),
                                                      orderItemId(item), material));
            });
            first->addWidget(photos);
        }
        itemColumn->addLayout(first);
        auto *second = new QHBoxLayout;
        // The mask covers only the price; quantity and unit remain readable in a restricted
        // purchase.
        const QString price = restricted ? OrderDetailsTexts::kMasked : formatOrderMoney(orderItemShownUnitPrice(item));
        second->addWidget(detailsTextLine(formatQuantityLabel(orderItemUnit(item), orderItemShownQuantity(item)) +
                                       QStringLiteral("  X  ") + price,
                                   box),
                          1);
        auto *rowTotal = detailsTextLine(QStringLiteral("Total: ") + (restricted ? OrderDetailsTexts::kMasked
                                                                          : formatOrderMoney(orderItemRowTotal(item))),
                                  box, QStringLiteral("orderDetailsItemTotal"));
        rowTotal->setAlignment(Qt::AlignRight);
        second->addWidget(rowTotal);
        itemColumn->addLayout(second);
        column->addWidget(box);
        ++index;
    }
    // Unlike the order card's total, this line stays in place when money is hidden with the eye
    // and shows the mask instead.
    auto *grand = detailsTextLine(QStringLiteral("TOTAL: ") + (moneyShown ? formatOrderMoney(orderTotal(header, st.items))
                                                                   : OrderDetailsTexts::kMasked),
                           frame, QStringLiteral("orderDetailsGrandTotal"));
    QFont bold = grand->font();
    bold.setBold(true);
    grand->setFont(bold);
    grand->setAlignment(Qt::AlignRight);
    grand->setStyleSheet(detailsColourCss(accent));
    column->addWidget(grand);
    return frame;
}

QWidget *OrdersDetailsScreen::buildSendImagesCard(QWidget *parent) {
    QFrame *frame = detailsCard(parent, QStringLiteral("orderDetailsSendImagesCard"));
    auto *column = new QVBoxLayout(frame);
    auto *check = new QCheckBox(DetailsTexts::kSendImages, frame);
    check->setObjectName(QStringLiteral("orderDetailsSendImages"));
    // Set before the signal is connected. In the other order, each rebuild with the option on
    // would report a change nobody made and call back into the controller.
    check->setChecked(m_controller->state().sendImages);
    connect(check, &QCheckBox::toggled, this, [this](bool on) { m_controller->setSendImages(on); });
    column->addWidget(check);
    column->addWidget(detailsTextLine(DetailsTexts::kSendImagesHint, frame));
    return frame;
}

// Shared by the picture, the hint and the code button. A blank code leaves the clipboard as it was
// and shows no notice.
void OrdersDetailsScreen::copyAuthenticationCode(const QString &code) {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(trimmed);
    QuarvFeedback::showInfoSnack(this, DetailsTexts::kCopied + trimmed);
}

void OrdersDetailsScreen::openCaixa() {
    const OrderDetailsState &st = m_controller->state();
    QString code;
    // The financial status takes priority as soon as it has the key, even with a null value, which
    // then gives no code. The header is consulted only when the key is missing.
    if (st.financialStatus && st.financialStatus->contains(u"authCode")) {
        const QJsonValue value = st.financialStatus->value(u"authCode");
        code = jsonIsPresent(value) ? jsonTextForm(value).trimmed() : QString();
    } else {
        code = orderAuthenticationCode(st.header.value_or(QJsonObject()));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("tab"), QStringLiteral("recebimentos"));
    // With a code AB12 the location is /caixa?tab=recebimentos&authCode=AB12; without one it ends
    // after the tab.
    if (!code.isEmpty()) {
        query.addQueryItem(QStringLiteral("authCode"), code);
    }
    const QString location = QStringLiteral("/caixa?") + query.toString(QUrl::FullyEncoded);
    // Without a router around this screen the click has no effect.
    if (Router *router = Router::of(this)) {
        router->go(location);
    }
}

// The order of the steps matters: the refresh and the payment data may change the state, so the
// operator and the restriction marks are applied after both, and the request is taken last.
QCoro::Task<> OrdersDetailsScreen::printCoupon() {
    auto refreshing = m_controller->refreshForCoupon();
    const bool refreshed = co_await guarded(this, std::move(refreshing));
    if (!refreshed) {
        co_return;
    }
    auto completing = m_controller->applyPaymentCodeAndPixOptions();
    const bool completed = co_await guarded(this, std::move(completing));
    if (!completed) {
        co_return;
    }
    // The user is read here, after the waits, so a login that changed meanwhile is the one that
    // counts.
    m_controller->applyOperatorFallback(currentUser());
    m_controller->applyRestrictedPurchaseMarks(userInRestrictedMode());
    const CupomRequest request = m_controller->couponRequest();
    // The snack tells what became of the receipt: sent, not printed because the
    // printer picker was closed, or failed with its cause and where to fix it.
    try {
        auto printing = CupomService().imprimir(request);
        const std::optional<bool> printed = co_await guarded(this, std::move(printing));
        // Three results are told apart: no value ends the action silently, true means printed, and
        // false means cancelled.
        if (!printed) {
            co_return;
        }
        if (*printed) {
            QuarvFeedback::showSuccessSnack(this, DetailsTexts::kPrinted, kDetailsNotice);
        } else {
            QuarvFeedback::showInfoSnack(this, DetailsTexts::kPrintCancelled, kDetailsNotice);
        }
    } catch (...) {
        // The log gets the exception's raw text, the snack the wording meant for users. The
        // language forbids co_await inside a handler, so a later step that waits would have to
        // follow the block.
        const std::exception_ptr error = std::current_exception();
        debugPrint(QStringLiteral("OrdersDetails: erro ao imprimir cupom: ") + detailsFailureText(error));
        QuarvFeedback::showErrorSnack(this, orderDetailsPrintFailureText(detailsPrintCause(error)), kDetailsNotice);
    }
}

// Repeats the preparation of printCoupon step by step. The two must stay alike, or the preview
// would differ from the paper.
QCoro::Task<> OrdersDetailsScreen::previewCoupon() {
    auto refreshing = m_controller->refreshForCoupon();
    const bool refreshed = co_await guarded(this, std::move(refreshing));
    if (!refreshed) {
        co_return;
    }
    auto completing = m_controller->applyPaymentCodeAndPixOptions();
    const bool completed = co_await guarded(this, std::move(completing));
    if (!completed) {
        co_return;
    }
    m_controller->applyOperatorFallback(currentUser());
    m_controller->applyRestrictedPurchaseMarks(userInRestrictedMode());
    // The receipt is resolved for 80 mm, which matches the initial format set below; the page then
    // offers the other formats for the same data.
    auto preparing = CupomService().preparar(m_controller->couponRequest(CouponFormat::mm80));
    const std::optional<CupomResolved> resolved = co_await guarded(this, std::move(preparing));
    if (!resolved) {
        co_return;
    }
    // Read after the refresh, since the header, and with it the shown number, may have changed.
    const QString number = orderShownNumber(m_controller->state().header.value_or(QJsonObject()), m_numeroPedido);
    debugPrint(QStringLiteral("OrdersDetails: pushing preview to root navigator for order ") + number);
    CouponReceiptPreviewScreen::Options options;
    options.data = resolved->data;
    options.initialFormat = CouponFormat::mm80;
    options.allowFormatSwitch = true;
    options.formats = QList<CouponFormat>{CouponFormat::mm58, CouponFormat::mm80, CouponFormat::a4};
    options.title = DetailsTexts::kTitlePrefix + number;
    options.showSampleToggles = false;
    options.omitQrCodes = true;
    auto *page = new CouponReceiptPreviewScreen(std::move(options));
    auto pushing = Router::pushPageOver(this, page);
    // Waits until the preview is left. This wait does not go through guarded, so the line after it
    // uses only a local value and nothing of the screen.
    co_await std::move(pushing);
    debugPrint(QStringLiteral("OrdersDetails: preview route returned for order ") + number);
}

QCoro::Task<> OrdersDetailsScreen::shareCouponViaWhatsApp() {
    const QJsonObject header = m_controller->state().header.value_or(QJsonObject());
    // Tested again although render hides the button for such orders, so the refusal does not
    // depend on the button's state. It comes before any work is done.
    if (userInRestrictedMode() && orderIsPurchaseForRestriction(header)) {
        QuarvFeedback::showInfoSnack(this, DetailsTexts::kShareRefused, kDetailsNotice);
        co_return;
    }
    // There is no refresh here, unlike in printing: the share works from the order already in the
    // state.
    auto completing = m_controller->applyPaymentCodeAndPixOptions();
    const bool completed = co_await guarded(this, std::move(completing));
    if (!completed) {
        co_return;
    }
    // The share names the operator as the printed receipt does, even before
    // anything was printed or previewed.
    m_controller->applyOperatorFallback(currentUser());
    const CupomRequest request = m_controller->couponRequest();
    // Stays empty when the option is off, and the receipt is then shared without images.
    QList<CouponWhatsAppAttachment> attachments;
    if (m_controller->state().sendImages) {
        auto collecting = m_controller->shareAttachments();
        const std::optional<QList<CouponWhatsAppAttachment>> collected = co_await guarded(this, std::move(collecting));
        // No value means the collecting ended early, so nothing is shared. A list that is merely
        // empty does not stop the share.
        if (!collected) {
            co_return;
        }
        attachments = *collected;
    }
    auto sharing = CupomService().compartilharWhatsApp(this, request, std::move(attachments));
    co_await guarded(this, std::move(sharing));
}

// The number is taken by value: a coroutine copies it into its own frame, whereas a reference
// could outlive the caller's string once the coroutine is suspended.
QCoro::Task<> OrdersDetailsScreen::selectAndApplyBeneficiary(QString orderNumber) {
    auto picking = showOrderDetailsPayeePicker(this, m_controller->dataSource());
    const std::optional<std::optional<QJsonObject>> row = co_await guarded(this, std::move(picking));
    // Two layers can be empty: the outer one when the wait gave no result, the inner one when the
    // picker returned no row. Neither changes anything or shows a notice.
    if (!row || !*row) {
        co_return;
    }
    auto saving = m_controller->applyPayeeRow(orderNumber, **row);
    const std::optional<bool> saved = co_await guarded(this, std::move(saving));
    if (!saved) {
        co_return;
    }
    // A value of false is a save that was refused or failed. It is reported, and the page keeps
    // what it shows.
    if (!*saved) {
        QuarvFeedback::showErrorSnack(this, DetailsTexts::kPayeeFailed, kDetailsNotice);
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, DetailsTexts::kPayeeSaved, kDetailsNotice);
    // Loads the order again so that the card shows the payee as stored, with the buttons that suit
    // it.
    auto reloading = m_controller->load();
    co_await guarded(this, std::move(reloading));
}

QCoro::Task<> OrdersDetailsScreen::emitirNfeDev() {
    const bool nfe = m_options.nfeModuleEnabled.value_or(Environment::nfeModuleEnabled());
    // The same two conditions that make the button visible in render, checked again at the click;
    // a change to one place belongs in the other.
    if (!nfe || !isSaleOrder()) {
        co_return;
    }
    auto emitting = runOrderDetailsNfeEmission(this, m_numeroPedido);
    co_await guarded(this, std::move(emitting));
}

void OrdersDetailsScreen::showPixDialog() {
    const QJsonObject header = m_controller->state().header.value_or(QJsonObject());
    OrderPixDialogData data;
    data.payee = orderPayee(header);
    // The full total goes to the dialog whether or not the eye hides money on the page.
    data.amount = orderTotal(header, m_controller->state().items);
    data.numeroPedido = m_numeroPedido;
    // The dialog is given the number the screen was opened with, while a new payee is saved under
    // the number shown on the card.
    const QString orderNumber = orderShownNumber(header, m_numeroPedido);
    // The dialog's callback may come after this screen is gone. QPointer turns null then, and the
    // callback does nothing; a plain this would be left dangling.
    QPointer<OrdersDetailsScreen> self(this);
    spawn(showOrderDetailsPixDialog(this, data, [self, orderNumber] {
        if (self) {
            spawn(self->selectAndApplyBeneficiary(orderNumber));
        }
    }));
}

void OrdersDetailsScreen::showBankDialog() {
    const QJsonObject header = m_controller->state().header.value_or(QJsonObject());
    const QString orderNumber = orderShownNumber(header, m_numeroPedido);
    QPointer<OrdersDetailsScreen> self(this);
    // The same guarded callback as for PIX, but this dialog receives only the payee, without an
    // amount or order number.
    spawn(showOrderDetailsBankDialog(this, orderPayee(header), [self, orderNumber] {
        if (self) {
            spawn(self->selectAndApplyBeneficiary(orderNumber));
        }
    }));
}

}  // namespace qv
