/*
 * Builds a dialog for one sync failure and turns the pressed button back into a resolution. The
 * failure kind picks a title, an icon and an ordered list of choices; a choice becomes an action
 * whose value is the enumerator as an int, and a cancel action with an invalid value comes last.
 * Explanation, hints and similar registrations go into an optional card. Once the awaited dialog
 * answers, the int is range-checked and cast back, so the functions that write and read that value
 * have to agree on the encoding. Nothing is kept between calls.
 */
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

using R = OfflineSyncResolution;
using K = OfflineSyncErrorKind;

// fromRgba reads the value as alpha, red, green, blue, so the leading FF makes the colour opaque.
// The dialog and its detail card share it.
const QColor kSyncErrorAccent = QColor::fromRgba(0xFFDC2626);
constexpr int kMaxSimilarShown = 5;

// What depends on the failure kind alone. The order of choices is the order in which the actions
// are handed to the dialog.
struct KindLook {
    QString title;
    QuarvGlyph icon;
    QList<R> choices;
};

// The switch has no default, so a compiler that checks enum switches can point out a new kind.
// Until it gets a case, such a kind falls through to the general look at the end, as unknown does.
KindLook lookOf(K kind) {
    switch (kind) {
    case K::orderDuplicate:
        return {QStringLiteral("Pedido possivelmente duplicado"), QuarvGlyph::contentCopy, {R::retry, R::skip}};
    case K::paymentDocumentDuplicate:
        return {QStringLiteral("Documento já cadastrado"), QuarvGlyph::personSearch,
                {R::useExistingOnlineRegistration, R::editPaymentRecord, R::sendWithoutPayment, R::skip}};
    case K::paymentDocumentMissing:
        return {QStringLiteral("Documento ausente no cadastro"), QuarvGlyph::badge,
                {R::editPaymentRecord, R::sendWithoutPayment, R::useExistingOnlineRegistration, R::skip}};
    case K::paymentSuspectDuplicate:
        return {QStringLiteral("Cadastro similar encontrado"), QuarvGlyph::personSearch,
                {R::confirmDespiteSimilar, R::useExistingOnlineRegistration, R::editPaymentRecord,
                 R::sendWithoutPayment, R::skip}};
    case K::paymentPushFailed:
        return {QStringLiteral("Falha no cadastro PIX/conta"), QuarvGlyph::errorOutline,
                {R::editPaymentRecord, R::sendWithoutPayment, R::useExistingOnlineRegistration, R::skip}};
    case K::serverError:
        return {QStringLiteral("Pedido não registrado"), QuarvGlyph::errorOutline,
                {R::retry, R::sendWithoutPayment, R::skip}};
    case K::networkTimeout:
        return {QStringLiteral("Conexão lenta"), QuarvGlyph::wifiOff, {R::retry, R::sendWithoutPayment, R::skip}};
    case K::networkOffline:
        return {QStringLiteral("Sem conexão"), QuarvGlyph::wifiOff, {R::retry, R::sendWithoutPayment, R::skip}};
    case K::validation:
        return {QStringLiteral("Revise o pedido"), QuarvGlyph::inventory, {R::skip}};
    case K::unknown:
        break;
    }
    return {QStringLiteral("Falha ao enviar"), QuarvGlyph::errorOutline, {R::retry, R::sendWithoutPayment, R::skip}};
}

// An empty result means there is nothing to explain, and detailsOf then leaves that label out.
// Kinds such as orderDuplicate or validation end there through the default.
QString explanationOf(K kind, bool isPagamentoSync) {
    switch (kind) {
    case K::paymentDocumentMissing:
    case K::paymentPushFailed:
        return QStringLiteral("Você pode vincular um cadastro existente ou enviar sem PIX/conta.");
    case K::paymentSuspectDuplicate:
        return isPagamentoSync
                   ? QStringLiteral("Se for outra pessoa, continue o cadastro novo e confirme o código. Se for a "
                                    "mesma, use o cadastro online existente.")
                   : QStringLiteral("Você pode continuar o cadastro novo, usar o existente ou enviar sem PIX/conta.");
    case K::serverError:
    case K::networkTimeout:
    case K::networkOffline:
        return QStringLiteral("Se o problema continuar, você pode enviar o pedido sem vincular PIX/conta.");
    default:
        return QString();
    }
}

// The value carries the enumerator as an int, which showOfflineSyncErrorDialog casts back. Being
// primary belongs to the choice and not to its place in the list, so paymentSuspectDuplicate
// yields two primary actions.
QuarvDialogAction actionOf(R choice, bool isPagamentoSync) {
    const QVariant value(static_cast<int>(choice));
    switch (choice) {
    case R::retry:
        return {.label = QStringLiteral("Tentar novamente"), .value = value, .primary = true};
    case R::skip:
        return {.label = isPagamentoSync ? QStringLiteral("Não importar este cadastro")
                                         : QStringLiteral("Não enviar este pedido"),
                .value = value};
    case R::sendWithoutPayment:
        return {.label = QStringLiteral("Enviar sem PIX/conta"), .value = value};
    case R::useExistingOnlineRegistration:
        return {.label = QStringLiteral("Usar cadastro online existente"), .value = value, .primary = true};
    case R::confirmDespiteSimilar:
        return {.label = QStringLiteral("Continuar cadastro novo"), .value = value, .primary = true};
    case R::editPaymentRecord:
        return {.label = QStringLiteral("Corrigir dados"), .value = value};
    }
    return {};
}

QLabel *detailLabel(const QString &text, QWidget *parent, int pixelSize, bool bold, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    // Hints and registration names come from data, so plain text keeps a "<" or "&" in them from
    // being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    // The size is set on a copy of the application font, so the label keeps the family chosen for
    // the application.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    if (bold) {
        font.setWeight(QFont::DemiBold);
    }
    label->setFont(font);
    // Only the regular labels get the muted colour; bold headings keep the palette's own. The
    // colour is read once, when the label is built.
    if (!bold) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
        label->setPalette(palette);
    }
    return label;
}

// One row of the similar list, for example "- Maria (123)". The full name is preferred, then the
// short one, then kNoName; values are trimmed first, so a name of blanks counts as missing.
QString similarLine(const QJsonObject &entry) {
    QString name = entry.value(QLatin1String("nome_completo")).toString().trimmed();
    if (name.isEmpty()) {
        name = entry.value(QLatin1String("nome")).toString().trimmed();
    }
    if (name.isEmpty()) {
        name = OfflineSyncErrorDialogTexts::kNoName;
    }
    QString line = QStringLiteral("- ") + name;
    // Going through QVariant also accepts a document stored as a JSON number, for which
    // QJsonValue::toString would give an empty string. Without a document the brackets are left
    // out.
    const QString document = entry.value(QLatin1String("cpf_cnpj")).toVariant().toString().trimmed();
    if (!document.isEmpty()) {
        line += QStringLiteral(" (") + document + QStringLiteral(")");
    }
    return line;
}

// The card under the message: the explanation, what to do, and the similar
// registrations; nothing when there is none of them.
QWidget *detailsOf(const OfflineSyncErrorInfo &info, const QString &explanation) {
    if (explanation.isEmpty() && info.hints.isEmpty() && info.similar.isEmpty()) {
        return nullptr;
    }
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("offlineSyncErrorDetails"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    if (!explanation.isEmpty()) {
        layout->addWidget(detailLabel(explanation, block, 12, false, QStringLiteral("offlineSyncErrorExplanation")));
    }
    if (!info.hints.isEmpty()) {
        layout->addWidget(detailLabel(OfflineSyncErrorDialogTexts::kWhatToDo, block, 13, true));
        for (const QString &hint : info.hints) {
            layout->addWidget(detailLabel(QStringLiteral("- ") + hint, block, 13, false));
        }
    }
    if (!info.similar.isEmpty()) {
        layout->addWidget(detailLabel(OfflineSyncErrorDialogTexts::kSimilarTitle, block, 13, true));
        // With eight similar registrations the loop stops at index 5, so the first five are listed
        // and the other three are left out without a note.
        for (qsizetype i = 0; i < info.similar.size() && i < kMaxSimilarShown; ++i) {
            layout->addWidget(detailLabel(similarLine(info.similar.at(i)), block, 13, false,
                                          QStringLiteral("offlineSyncErrorSimilar")));
        }
    }
    return new QuarvDialogDetailCard(kSyncErrorAccent, block);
}

}  // namespace

// info and the label are taken by value because a coroutine keeps its own copy of such parameters
// while it is suspended. context is a plain pointer, and it is used only before the wait.
QCoro::Task<std::optional<OfflineSyncResolution>> showOfflineSyncErrorDialog(QWidget *context,
                                                                             OfflineSyncErrorInfo info,
                                                                             QString contextLabel,
                                                                             bool isPagamentoSync) {
    const KindLook look = lookOf(info.kind);
    QList<QuarvDialogAction> actions;
    for (const R choice : look.choices) {
        // The payee variant has no order to send, so this choice is dropped here and lookOf needs
        // no second table. For paymentSuspectDuplicate five choices become four, and the cancel
        // action makes five again.
        if (isPagamentoSync && choice == R::sendWithoutPayment) {
            continue;
        }
        actions.append(actionOf(choice, isPagamentoSync));
    }
    // The invalid QVariant marks cancelling: the values from actionOf hold an int and are
    // therefore valid.
    actions.append({.label = OfflineSyncErrorDialogTexts::kCancel, .value = QVariant()});

    QuarvDialogOptions options;
    options.accentColor = kSyncErrorAccent;
    options.actions = actions;
    options.barrierDismissible = false;
    options.contextChip = contextLabel;
    options.details = detailsOf(info, explanationOf(info.kind, isPagamentoSync));
    options.detailsMaxHeight = 320;
    options.icon = QuarvIcon(look.icon);
    options.message = info.message;
    options.priority = QuarvDialogPriority::critical;
    auto showing = showQuarvDialog(context, look.title, QuarvDialogType::error, std::move(options));
    const std::optional<QVariant> value = co_await std::move(showing);
    // Two cases end as no choice: the dialog gave no value at all, or it gave the invalid one of
    // the cancel action.
    if (!value || !value->isValid()) {
        co_return std::nullopt;
    }
    bool ok = false;
    const int choice = value->toInt(&ok);
    // The check takes retry as the lowest and editPaymentRecord as the highest resolution. A new
    // choice whose number lies outside that range would be answered as a cancel, so the bounds
    // have to move with the enum.
    if (!ok || choice < static_cast<int>(R::retry) || choice > static_cast<int>(R::editPaymentRecord)) {
        co_return std::nullopt;
    }
    co_return static_cast<OfflineSyncResolution>(choice);
}

}  // namespace qv
