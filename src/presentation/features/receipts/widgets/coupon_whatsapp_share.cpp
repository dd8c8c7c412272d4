/*
 * Walks one receipt through sharing as a chain of coroutines. The format comes from the caller or
 * a dialog; the PDF path then builds the A4 document and offers it for saving, while the text path
 * puts a summary on the clipboard and, on request, opens a chat address or hands text and files
 * over together. Both paths turn exceptions into a log entry and a snack. The asking widget is
 * held in a QPointer across the awaits, because it can be destroyed while a dialog is open.
 * Cancelling the format or the text dialog ends the flow without a message.
 */
#include "presentation/features/receipts/widgets/coupon_whatsapp_share.h"

#include "core/errors/user_facing_exception.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/link_opener.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/receipts/coupon_pdf.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::Literals::StringLiterals;

namespace {

// Built on the first call, so it does not depend on the order in which static objects of different
// source files are initialised.
const Logger &shareLog() {
    static const Logger logger(u"CouponShare"_s);
    return logger;
}

// The dialogs close with these values and the share methods compare them. In share() only "pdf"
// selects the PDF; whatever else a caller forces goes down the text path.
const QString kChoicePdf = u"pdf"_s;
const QString kChoiceText = u"text"_s;
const QString kActionCopy = u"copy"_s;
const QString kActionShare = u"share"_s;

// Rethrowing is how the object behind the pointer is reached, so the pointer must hold an
// exception: a null one is undefined behaviour. The more specific handler has to come first, as
// the catch-all would take everything.
QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingException &e) {
        return e.message();
    } catch (...) {
        return describeException(error);
    }
}

void logFailure(const QString &what, const std::exception_ptr &error) {
    const QString text = errorText(error);
    shareLog().warning(what + text, text);
}

// The width expands and the height is fixed, so tiles put side by side share the row evenly. The
// parent owns the tile.
QToolButton *formatTile(const QString &label, QuarvGlyph glyph, const QColor &color, QWidget *parent) {
    auto *tile = new QToolButton(parent);
    tile->setText(label);
    tile->setIcon(QuarvIcon(glyph).toQIcon(48, color));
    tile->setIconSize(QSize(48, 48));
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setMinimumSize(150, 120);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = tile->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    tile->setFont(font);
    return tile;
}

// "pdf", "text", or nothing when the user cancelled.
QCoro::Task<std::optional<QString>> askFormat(QWidget *context) {
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *title = new QLabel(DialogCouponWhatsAppShare::kChoiceTitle, content);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *prompt = new QLabel(u"Escolha o formato de compartilhamento:"_s, content);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    QToolButton *pdf = formatTile(u"PDF"_s, QuarvGlyph::listAlt, QColor(0xFFD32F2F), content);
    pdf->setObjectName(u"couponShareTilePdf"_s);
    QToolButton *text = formatTile(u"Texto"_s, QuarvGlyph::note, QColor(0xFF1E88E5), content);
    text->setObjectName(u"couponShareTileText"_s);
    tiles->addWidget(pdf);
    tiles->addWidget(text);
    layout->addLayout(tiles);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(u"Cancelar"_s, content);
    // A push button inside a QDialog is auto-default and Enter could press it; with this off,
    // Enter does not cancel by surprise.
    cancel->setAutoDefault(false);
    cancel->setFlat(true);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    auto *frame = new QuarvDialogFrame(content);
    frame->setMaximumWidth(480);
    // The answer travels as the closing value: Cancel closes without one, each tile with its own
    // string. The frame is also the context object of the connections, so they end with it and the
    // captured pointer is not used afterwards.
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    QObject::connect(pdf, &QToolButton::clicked, frame, [frame] { closeQuarvDialog(frame, QVariant(kChoicePdf)); });
    QObject::connect(text, &QToolButton::clicked, frame, [frame] { closeQuarvDialog(frame, QVariant(kChoiceText)); });
    withQuarvActionTheme(frame);

    QuarvRouteOptions options;
    options.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, frame, options);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

// "copy", "share", or nothing when the user cancelled.
QCoro::Task<std::optional<QString>> askTextAction(QWidget *context) {
    QuarvDialogOptions options;
    options.message = u"Deseja compartilhar (WhatsApp) ou apenas copiar o texto?"_s;
    options.barrierDismissible = false;
    // Cancelar carries an invalid QVariant, the other two the strings that shareText() tests.
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Cancelar"_s, .value = QVariant()},
        {.label = u"Copiar"_s, .value = QVariant(kActionCopy)},
        {.label = u"Compartilhar"_s, .value = QVariant(kActionShare), .primary = true},
    };
    auto showing = showQuarvDialog(context, DialogCouponWhatsAppShare::kTextTitle, QuarvDialogType::info,
                                   std::move(options));
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

// Matches parts of the text in any case, sales first: "PURCHASE" gives "Compra", but "Wholesale
// purchase" gives "Venda" because "sale" is found before "purchase" is looked for. With no match
// buildText() leaves the operation line out.
std::optional<QString> operationLabel(const QString &operation) {
    const QString lower = operation.toLower();
    if (lower.contains(u"venda"_s) || lower.contains(u"sale"_s)) {
        return u"Venda"_s;
    }
    if (lower.contains(u"compra"_s) || lower.contains(u"purchase"_s)) {
        return u"Compra"_s;
    }
    return std::nullopt;
}

// Stops at the first file that cannot be opened, so a share carries all of its attachments or
// none. The files are loaded whole into memory, in the order of the paths. The exception text
// reaches the log through shareText(), while the screen shows the general kTextFailed message.
QList<ArquivoParaCompartilhar> readAttachments(const QStringList &paths) {
    QList<ArquivoParaCompartilhar> files;
    QMimeDatabase mimes;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw UserFacingException(u"Não foi possível ler o anexo "_s + QFileInfo(path).fileName() + u": "_s +
                                      file.errorString());
        }
        ArquivoParaCompartilhar shared;
        shared.bytes = file.readAll();
        // Looks at the name and, where needed, at the content; an unknown type comes out as
        // application/octet-stream rather than empty.
        shared.tipoMime = mimes.mimeTypeForFile(path).name();
        shared.nomeArquivo = QFileInfo(path).fileName();
        files.append(std::move(shared));
    }
    return files;
}

}  // namespace

DialogCouponWhatsAppShare::DialogCouponWhatsAppShare(QString shareAddress) : m_shareAddress(std::move(shareAddress)) {}

QString DialogCouponWhatsAppShare::pdfFileName(const CouponData &data) {
    return u"Pedido_"_s + data.orderNumber + u".pdf"_s;
}

// An item "Cobre" of "2 kg" at "R$ 10,00" becomes "*Cobre*", "2 kg x R$ 10,00", its total and a
// blank line. A restricted purchase must show no money: it gets the quantity alone, and the
// closing total is dropped too.
QString DialogCouponWhatsAppShare::buildText(const CouponData &data) {
    QString text;
    const auto line = [&text](const QString &content) {
        text += content;
        text += QLatin1Char('\n');
    };
    line(u"🧾 Pedido: "_s + data.orderNumber);
    if (const std::optional<QString> operation = operationLabel(data.operation)) {
        line(u"🔁 Operação: "_s + *operation);
    }
    // The time is shown in the zone of this machine: 12:30 UTC reads 09:30 at UTC-3.
    line(u"⏰ Data/Hora: "_s + data.timestamp.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s));
    // A missing name and one made of spaces both end up as "-".
    const QString name = data.counterpartyValue.value_or(QString()).trimmed();
    line(u"👤 "_s + couponCounterpartyLabel(data) + u": "_s + (name.isEmpty() ? u"-"_s : name));
    line(QString());
    line(u"📦 Itens:"_s);
    for (const CouponLine &item : data.lines) {
        // The dashes between items are drawing, not items.
        if (item.isSeparator()) {
            continue;
        }
        // WhatsApp shows text between asterisks in bold.
        line(u"*"_s + item.material + u"*"_s);
        if (data.restrictedPurchase) {
            line(item.quantity);
        } else {
            line(item.quantity + u" x "_s + item.unitPrice);
            line(item.total);
        }
        line(QString());
    }
    // Together with the blank line after the last item, this sets the total off by two blank
    // lines.
    if (!data.restrictedPurchase) {
        line(QString());
        line(u"💰 Total: "_s + formatCouponCurrency(data.total));
    }
    return text;
}

// Encoding the text keeps its own characters from being read as URL syntax: "A & B" becomes
// "A%20%26%20B", so the ampersand does not start another parameter. The address must not have a
// query yet, since "?text=" is appended as it stands.
QUrl DialogCouponWhatsAppShare::shareUrl(const QString &shareAddress, const QString &text) {
    // As a URI component: only letters, digits and -_.!~*'() stay as they are.
    const QByteArray encoded = QUrl::toPercentEncoding(text, "!*'()");
    // The bytes are already encoded, so they are parsed as such and not encoded a second time.
    // Strict mode gives an invalid URL for a malformed address instead of trying to repair it.
    return QUrl::fromEncoded(shareAddress.toUtf8() + "?text=" + encoded, QUrl::StrictMode);
}

// Data and attachments come by value, so they live in the coroutine while a dialog is open. This
// object has to outlive the task as well, because shareText() reads m_shareAddress after its
// awaits.
QCoro::Task<> DialogCouponWhatsAppShare::share(QWidget *context, CouponData data, QStringList attachments,
                                               std::optional<QString> forcedChoice) {
    QPointer<QWidget> screen(context);
    std::optional<QString> choice = std::move(forcedChoice);
    if (!choice) {
        auto asking = askFormat(screen.data());
        choice = co_await std::move(asking);
        if (!choice) {
            co_return;
        }
    }
    if (*choice == kChoicePdf) {
        auto sharing = sharePdf(screen.data(), std::move(data));
        co_await std::move(sharing);
    } else {
        auto sharing = shareText(screen.data(), std::move(data), std::move(attachments));
        co_await std::move(sharing);
    }
}

QCoro::Task<> DialogCouponWhatsAppShare::sharePdf(QWidget *context, CouponData data) {
    QPointer<QWidget> screen(context);
    const QString fileName = pdfFileName(data);
    std::exception_ptr failure;
    try {
        // The stored A4 template, its settings and the PIX cache are awaited before the layout
        // callback is made, so they are ready when it runs. A failure in any of these steps ends
        // in the same message as a failed save.
        const CouponTemplateVariant variant = co_await CouponPreferences::getTemplateForFormat(CouponFormat::a4);
        const CouponLayoutSettings settings = co_await CouponPreferences::getLayoutSettings(CouponFormat::a4);
        co_await PixTxidCache::ensureLoaded();
        // Kept in a named variable while its task runs: a coroutine lambda reads its captures from
        // the callable, which must therefore not be destroyed before the task ends.
        const CouponLayoutCallback layout = couponLayoutFor(CouponFormat::a4, variant, data, settings, false);
        const CouponPageFormat page = couponPageFormat(CouponFormat::a4);
        QByteArray pdf = co_await layout(page);
        // Saved where the user chooses, the dialog opening in Documents.
        ArquivoParaSalvar file;
        file.titulo = u"Salvar cupom - Pedido "_s + data.orderNumber;
        file.nomeArquivo = fileName;
        file.extensoes = {u"pdf"_s};
        file.bytes = std::move(pdf);
        // The shared pointer keeps the platform object alive while the save is suspended.
        const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
        auto saving = platform->salvarDocumento(screen.data(), std::move(file));
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(u"Erro ao compartilhar cupom (utils): "_s, failure);
        QuarvFeedback::showErrorSnack(screen.data(), kPdfFailed, kMessageDuration);
    }
}

// Three outcomes follow the dialog: copying ends with the success snack, sharing with files is
// finished inside the first try, and sharing without files opens the address at the end. Failures
// up to and including the file hand-over show kTextFailed; a failure to open the address shows
// kOpenFailed.
QCoro::Task<> DialogCouponWhatsAppShare::shareText(QWidget *context, CouponData data, QStringList attachments) {
    QPointer<QWidget> screen(context);
    std::exception_ptr failure;
    QString text;
    std::optional<QString> action;
    try {
        text = buildText(data);
        auto asking = askTextAction(screen.data());
        action = co_await std::move(asking);
        if (action) {
            // Copied first, so the text is at hand whatever the share does.
            QApplication::clipboard()->setText(text);
            // Files need a hand-over that takes them along with the text, as a URL can carry only
            // the text.
            if (*action == kActionShare && !attachments.isEmpty()) {
                TextoComArquivos content;
                content.texto = text;
                content.assunto = u"Pedido "_s + data.orderNumber;
                content.arquivos = readAttachments(attachments);
                // The chat opens with the text as it does without files.
                content.endereco = shareUrl(m_shareAddress, text);
                const std::shared_ptr<LinkOpener> opener = AppScope::root().share<LinkOpener>();
                auto handing = opener->compartilharTexto(screen.data(), std::move(content));
                co_await std::move(handing);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logFailure(u"Erro ao preparar texto de compartilhamento (utils): "_s, failure);
        QuarvFeedback::showErrorSnack(screen.data(), kTextFailed, kMessageDuration);
        co_return;
    }
    // Cancelled: the clipboard was not touched, so there is nothing to report.
    if (!action) {
        co_return;
    }
    if (*action == kActionCopy) {
        QuarvFeedback::showSuccessSnack(screen.data(), kCopied, kMessageDuration);
        co_return;
    }
    // The hand-over above already took the text and the files; going on would open the chat a
    // second time.
    if (!attachments.isEmpty()) {
        co_return;
    }
    bool opened = false;
    try {
        const QUrl url = shareUrl(m_shareAddress, text);
        opened = AppScope::root().get<LinkOpener>().abrirUrl(url);
        // A refusal is turned into an exception so that it shares the log entry and message of a
        // thrown error. That message says the text was copied, which holds because the clipboard
        // was filled before this point.
        if (!opened) {
            throw UserFacingException(u"nenhum programa abriu o endereço"_s);
        }
    } catch (...) {
        logFailure(u"Erro ao abrir WhatsApp (utils): "_s, std::current_exception());
        QuarvFeedback::showErrorSnack(screen.data(), kOpenFailed, kMessageDuration);
    }
}

}  // namespace qv
