/*
 * Lets the user send a price table as a PDF, as text or to the printer, and reports how it went.
 * openPriceTableCouponActions() is the entry: it asks for the way, runs the matching coroutine and
 * catches what that one throws. printPriceTableCoupon() handles its own failures, while the PDF
 * and text paths let exceptions rise to their caller. Both questions go through
 * showPriceTableAlert(), which answers the pressed button's number or none. The screen is held by
 * QPointer across the waits, since it may be destroyed while a dialog is open.
 */
#include "presentation/features/materials/widgets/price_table_share_flow.h"

#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/link_opener.h"
#include "services/printing/cupom_service.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

namespace {

using ShareTexts = PriceTableShareFlowTexts;

const Logger &priceTableShareLog() {
    static const Logger logger(QStringLiteral("MaterialsScreen"));
    return logger;
}

void logPriceTableShareFailure(const QString &what, const std::exception_ptr &error) {
    priceTableShareLog().warning(what + describeException(error));
}

// The values cross the dialog as plain integers and are cast back afterwards, so a button's value
// must come from the enum that its own question reads.
enum class PriceTableShareChoice { pdf = 1, text, print };
enum class PriceTableTextAction { copy = 1, share };

QPushButton *priceTableAlertButton(const QString &label, QWidget *parent, const QString &objectName) {
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    // With auto-default off, a button doesn't become the Enter button just by having focus; that
    // role stays with the one setDefault() marks below.
    button->setAutoDefault(false);
    return button;
}

// A plain alert: title, text and a row of buttons on the right, each closing
// the dialog with its value (Cancelar with none). Tapping outside keeps it.
struct PriceTableAlertButton {
    QString label;
    std::optional<int> value;
    // Only text and filled are told apart when the button is built: text makes it flat, filled
    // makes it the default button, and tonal gets neither. An alert should have one filled button
    // at most, as Enter can only go to one.
    enum Look { text, filled, tonal } look = filled;
    QString objectName;
};

QCoro::Task<std::optional<int>> showPriceTableAlert(QWidget *context, QString title, QString message,
                                               QList<PriceTableAlertButton> buttons) {
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *heading = new QLabel(title, content);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    auto *text = new QLabel(message, content);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto *frame = new QuarvDialogFrame(content);
    frame->setMaximumWidth(560);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (const PriceTableAlertButton &spec : buttons) {
        QPushButton *button = priceTableAlertButton(spec.label, content, spec.objectName);
        button->setFlat(spec.look == PriceTableAlertButton::text);
        button->setDefault(spec.look == PriceTableAlertButton::filled);
        // Copied for the click handler, which runs long after this loop has ended.
        const std::optional<int> value = spec.value;
        QObject::connect(button, &QPushButton::clicked, frame, [frame, value] {
            // A button without a value closes the dialog with no result, and the caller reads that
            // as cancelled.
            closeQuarvDialog(frame, value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt);
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    withQuarvActionTheme(frame);

    QuarvRouteOptions options;
    options.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, frame, options);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<int>(result);
}

// Builds the whole document in memory before the save dialog opens. It reports nothing itself: an
// exception passes through the co_await to openPriceTableCouponActions(), which logs it and tells
// the user.
QCoro::Task<> sharePriceTablePdf(QWidget *screen, PriceTableShareSource source) {
    // Read once, so that the title, the file name and the PDF carry the same moment even if a
    // minute or a day turns over in between.
    const QDateTime now = Clock::current().now();
    // Saved where the user chooses, the dialog opening in Documents.
    ArquivoParaSalvar file;
    file.titulo = priceTableTitle(source.tableName, now);
    file.nomeArquivo = priceTablePdfFileName(now);
    file.extensoes = {QStringLiteral("pdf")};
    file.bytes = priceTablePdf(source.tableName, source.entries, now);
    // Held as a shared pointer in this coroutine, so the platform object stays alive until the
    // saving has finished.
    const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
    auto saving = platform->salvarDocumento(screen, std::move(file));
    co_await std::move(saving);
}

}  // namespace

void sharePriceTableTextToWhatsApp(const QString &text) {
    // The clipboard is filled before the link is tried, so the text can still be pasted by hand
    // when no program opens the address and the exception below is thrown.
    QApplication::clipboard()->setText(text);
    const QUrl url = DialogCouponWhatsAppShare::shareUrl(DialogCouponWhatsAppShare::kDefaultShareAddress, text);
    if (!AppScope::root().get<LinkOpener>().abrirUrl(url)) {
        throw UserFacingException(QStringLiteral("nenhum programa abriu o endereço de compartilhamento"));
    }
}

QCoro::Task<> offerPriceTableShareOrCopyText(QWidget *screen, QString text) {
    const QPointer<QWidget> alive(screen);
    auto asking = showPriceTableAlert(screen, ShareTexts::textTitle, ShareTexts::textMessage,
                                 {{ShareTexts::cancel, std::nullopt, PriceTableAlertButton::text, QStringLiteral("priceTableTextCancel")},
                                  {ShareTexts::copy, static_cast<int>(PriceTableTextAction::copy), PriceTableAlertButton::text,
                                   QStringLiteral("priceTableTextCopy")},
                                  {ShareTexts::share, static_cast<int>(PriceTableTextAction::share), PriceTableAlertButton::filled,
                                   QStringLiteral("priceTableTextShare")}});
    // Cancelling ends here with the clipboard untouched. Copying confirms with a snack; sharing
    // shows none, and its failure leaves this coroutine as an exception for the caller to report.
    const std::optional<int> action = co_await std::move(asking);
    if (!action) {
        co_return;
    }
    if (*action == static_cast<int>(PriceTableTextAction::copy)) {
        QApplication::clipboard()->setText(text);
        QuarvFeedback::showSuccessSnack(alive.data(), ShareTexts::copied);
        co_return;
    }
    sharePriceTableTextToWhatsApp(text);
}

// Catches failures of building the coupon as well as of printing it, logs them and shows the snack
// itself, so a caller that awaits this doesn't report the same error again.
QCoro::Task<> printPriceTableCoupon(QWidget *screen, PriceTableShareSource source, CouponFormat format) {
    const QPointer<QWidget> alive(screen);
    bool printed = false;
    std::exception_ptr failure;
    try {
        CupomRequest request;
        request.data = priceTableCouponData(source.entries, Clock::current().now(),
                                            CompanyPreferences::buildHeaderLines(),
                                            CompanyPreferences::getCouponStyle());
        // Must come after the coupon data is built, since the request's number is taken from it so
        // that the two agree.
        request.orderNumber = request.data->orderNumber;
        request.format = format;
        auto printing = CupomService().imprimir(std::move(request));
        printed = co_await std::move(printing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Handled after the try block, from the kept exception pointer; the coroutine then ends, so a
    // failure is never followed by the success snack.
    if (failure) {
        logPriceTableShareFailure(QStringLiteral("Erro ao imprimir tabela de preços: "), failure);
        QuarvFeedback::showErrorSnack(alive.data(), ShareTexts::printFailed);
        co_return;
    }
    // False: the user closed the printer choice and nothing was printed.
    if (printed) {
        QuarvFeedback::showSuccessSnack(alive.data(), ShareTexts::printed);
    }
}

QCoro::Task<> openPriceTableCouponActions(QWidget *screen, PriceTableShareSource source) {
    const QPointer<QWidget> alive(screen);
    // Checked before any question, so an empty catalogue leads to a short notice and not to a
    // choice with nothing behind it.
    if (source.catalogueEmpty) {
        QuarvFeedback::showInfoSnack(screen, ShareTexts::nothingToShare);
        co_return;
    }
    auto asking = showPriceTableAlert(
        screen, ShareTexts::choiceTitle, ShareTexts::choiceMessage,
        {{ShareTexts::cancel, std::nullopt, PriceTableAlertButton::text, QStringLiteral("priceTableShareCancel")},
         {ShareTexts::sendPdf, static_cast<int>(PriceTableShareChoice::pdf), PriceTableAlertButton::filled, QStringLiteral("priceTableSharePdf")},
         {ShareTexts::textOnly, static_cast<int>(PriceTableShareChoice::text), PriceTableAlertButton::tonal,
          QStringLiteral("priceTableShareText")},
         {ShareTexts::print, static_cast<int>(PriceTableShareChoice::print), PriceTableAlertButton::tonal,
          QStringLiteral("priceTableSharePrint")}});
    const std::optional<int> choice = co_await std::move(asking);
    // The screen may have been destroyed while the question was open, in which case the choice is
    // dropped. Past this point the choice holds a value, which the error handling below relies on.
    if (!choice || !alive) {
        co_return;
    }
    std::exception_ptr failure;
    // The co_await of each branch is inside the try, because an exception from the awaited
    // coroutine comes out there.
    try {
        switch (static_cast<PriceTableShareChoice>(*choice)) {
        case PriceTableShareChoice::pdf: {
            // Each branch passes a copy of the source, so the started coroutine keeps its own
            // table name and entries while it waits.
            auto sharing = sharePriceTablePdf(alive.data(), source);
            co_await std::move(sharing);
            break;
        }
        case PriceTableShareChoice::print: {
            // The stored default format is read first, as the coupon request needs it. This step
            // lies outside printPriceTableCoupon(), so a failure here is reported by the block at
            // the end.
            auto reading = CouponPreferences::getDefaultPrintFormat();
            const CouponFormat format = co_await std::move(reading);
            auto printing = printPriceTableCoupon(alive.data(), source, format);
            co_await std::move(printing);
            break;
        }
        case PriceTableShareChoice::text: {
            // The text is fixed here with the current time; copying and sharing then use the same
            // string, however long the user takes to decide.
            const QString text = priceTableShareText(source.tableName, source.entries, Clock::current().now());
            auto offering = offerPriceTableShareOrCopyText(alive.data(), text);
            co_await std::move(offering);
            break;
        }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logPriceTableShareFailure(QStringLiteral("Erro ao compartilhar tabela de preços: "), failure);
        // The print message is still needed here although printPriceTableCoupon() reports its own
        // errors, because reading the default format can fail before it starts.
        const bool printing = static_cast<PriceTableShareChoice>(*choice) == PriceTableShareChoice::print;
        QuarvFeedback::showErrorSnack(alive.data(), printing ? ShareTexts::printFailed : ShareTexts::shareFailed);
    }
}

}  // namespace qv
