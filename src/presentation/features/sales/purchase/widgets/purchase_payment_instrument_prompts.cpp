/*
 * Settles which PIX key or bank account a payee is paid with. askPaymentOptionForUser reads the
 * payee, returns a sole option that needs no question, opens a choice dialog for the rest, and
 * turns to promptDefinePaymentInstrument when there is none. That one saves a new key or account
 * and calls askPaymentOptionForUser again with promptIfMissing false, so the two cannot call each
 * other endlessly. From the choice dialog a key can also be edited, in a separate coroutine that
 * hands its result back through a shared slot. Widgets and the controller are held in QPointers,
 * because either may vanish during a wait.
 */
#include "presentation/features/sales/purchase/widgets/purchase_payment_instrument_prompts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QFrame>
#include <QJsonArray>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace qv {

namespace {

using PromptPayeeAnswer = std::optional<QJsonObject>;

// Keeps only a-z and 0-9, so "12.345-6" becomes "123456". Capital letters are dropped too, which
// is why the caller lower-cases the text first.
QString promptLettersAndDigits(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            out.append(c);
        }
    }
    return out;
}

// Entries that are not objects, or that yield no PixInfo, are skipped. A payee without a "pix"
// array gives an empty list.
QList<PixInfo> pixOptionsOf(const QJsonObject &payee) {
    QList<PixInfo> out;
    for (const QJsonValue &entry : payee.value(QStringLiteral("pix")).toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        if (auto info = pixInfoFromUsuarioPrincipalPix(payee, entry.toObject())) {
            out.append(*info);
        }
    }
    return out;
}

// Lists the PIX keys first and the bank accounts after them, in the order of the payee's record.
// That order is also the order of the rows in the choice dialog.
QList<PixInfo> paymentOptionsOf(const QJsonObject &payee) {
    QList<PixInfo> candidates = pixOptionsOf(payee);
    for (const QJsonValue &entry : payee.value(QStringLiteral("contas")).toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        if (auto info = pixInfoFromUsuarioPrincipalConta(payee, entry.toObject())) {
            candidates.append(*info);
        }
    }
    QList<PixInfo> options;
    QSet<QString> seen;
    for (const PixInfo &candidate : candidates) {
        // Of several entries with the same identity the first one stays. Identities are
        // lower-case, so one e-mail key stored in two spellings of case appears once.
        const QString identity = paymentOptionIdentity(candidate);
        if (seen.contains(identity)) {
            continue;
        }
        seen.insert(identity);
        options.append(candidate);
    }
    return options;
}

// The exact opposite of isEditablePaymentOption: a sole option that cannot be edited leaves
// nothing to ask. A change to one condition has to be made in the other as well.
bool choosesWithoutAsking(const PixInfo &option) {
    return option.isBankAccount() || !option.pixId || *option.pixId <= 0 || option.type == pix_type_label::cpf ||
           option.type == pix_type_label::cnpj;
}

// The parameters are taken by value so that the coroutine's frame owns them while the request
// runs. A controller that is already gone gives no payee, which the callers handle as a key that
// was not saved.
QCoro::Task<PromptPayeeAnswer> promptUpdateKey(QPointer<SalesController> controller, QString key, qint64 pixId, QString type,
                                   bool transferir, std::optional<qint64> origem) {
    if (!controller) {
        co_return std::nullopt;
    }
    auto updating = controller->updatePixOnUsuario(std::move(key), pixId, std::move(type), transferir, origem);
    PromptPayeeAnswer payee = co_await std::move(updating);
    co_return payee;
}

// Counterpart of promptUpdateKey for a new key: it names the payee who receives the key instead of
// an existing key's id.
QCoro::Task<PromptPayeeAnswer> promptAddKey(QPointer<SalesController> controller, QString key, QString type, bool transferir,
                                qint64 payeeId, std::optional<qint64> origem) {
    if (!controller) {
        co_return std::nullopt;
    }
    auto adding = controller->addPixToUsuario(std::move(key), std::move(type), transferir, payeeId, origem);
    PromptPayeeAnswer payee = co_await std::move(adding);
    co_return payee;
}

// The key of the updated payee that was just saved: by its digits or its
// lower-case text, else the payee's first key.
std::optional<PixInfo> pickSavedKey(const QJsonObject &payee, const QString &savedKey) {
    const QList<PixInfo> keys = pixOptionsOf(payee);
    if (keys.isEmpty()) {
        return std::nullopt;
    }
    const QString saved = savedKey.trimmed().toLower();
    // The compact form finds a key stored with other punctuation: a saved "12.345-6" matches a
    // stored "123456". For an e-mail the compact form still has letters, so the digits cannot
    // match and the lower-case text decides.
    const QString savedCompact = promptLettersAndDigits(saved);
    for (const PixInfo &key : keys) {
        if (digitsOnly(key.key) == savedCompact || key.key.toLower() == saved) {
            return key;
        }
    }
    return keys.first();
}

// Edits one key from the choice; the pick closes the choice, anything else
// leaves it as it was.
QCoro::Task<> editKeyFromChoice(QPointer<QWidget> dialog, QPointer<SalesController> controller, PixInfo given,
                                PixInfo row, std::shared_ptr<std::optional<PixInfo>> pick) {
    // The document, phone and payee id come from the record the choice was opened for. The key and
    // its type come from the row being edited.
    PixKeyFormRequest request;
    request.editing = true;
    request.cpfCnpj = given.cpfCnpj.value_or(QString());
    request.phone = given.phone;
    request.payeeId = given.payeeId.value_or(0);
    request.currentKey = row.key;
    request.currentType = purchaseMapPixTypeToApi(row.type);
    // Holding the shared_ptr locally keeps the forms object alive while this coroutine waits for
    // the form.
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto opening = forms->openPixKeyForm(dialog, request);
    const std::optional<QJsonObject> form = co_await std::move(opening);
    // Either the form was closed without data or the choice dialog itself is gone. In both cases
    // nothing is saved.
    if (!form || !dialog) {
        co_return;
    }
    const QString key = pixMapText(*form, QStringLiteral("chave_pix"));
    auto asking = confirmPixKeyType(dialog, key, pixMapText(*form, QStringLiteral("tipo_chave_pix")));
    const std::optional<QString> type = co_await std::move(asking);
    if (!type || !dialog) {
        co_return;
    }
    const qint64 pixId = row.pixId.value_or(0);
    // This coroutine is started with spawn and nobody awaits it, so a failed save has to be
    // reported here. The choice dialog stays open afterwards.
    try {
        // The lambda is not a coroutine itself: it passes its captures as arguments to
        // promptUpdateKey, whose frame keeps its own copies. The save therefore does not depend on
        // the lambda's lifetime.
        SalvarChavePix<PromptPayeeAnswer> save = [controller, key, pixId, type](bool transferir,
                                                                         std::optional<qint64> origem) {
            return promptUpdateKey(controller, key, pixId, *type, transferir, origem);
        };
        auto saving = executarSalvarChavePixComTransferencia<PromptPayeeAnswer>(dialog, std::move(save));
        const ResultadoSalvarChavePix<PromptPayeeAnswer> result = co_await std::move(saving);
        // dados is tested twice because it wraps another optional: the outer level tells whether
        // there is a result, the inner one whether it holds a payee.
        if (result.cancelado || !result.dados || !*result.dados || !dialog) {
            co_return;
        }
        const std::optional<PixInfo> chosen = pickSavedKey(**result.dados, key);
        if (!chosen) {
            co_return;
        }
        *pick = chosen;
        // The slot is filled before the dialog closes, because -1 tells showPaymentChoiceDialog to
        // read the slot instead of taking a row index.
        closeQuarvDialog(dialog, QVariant::fromValue(-1));
    } catch (...) {
        if (dialog) {
            QuarvFeedback::showErrorSnack(dialog, userFacingError(std::current_exception()));
        }
    }
}

// Builds one row per option and waits for the dialog. A row's position in rows equals its position
// in options, and that index is the dialog's answer.
QCoro::Task<std::optional<PixInfo>> showPaymentChoiceDialog(QWidget *context, QPointer<SalesController> controller,
                                                            PixInfo given, QList<PixInfo> options) {
    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(480);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("paymentChoiceCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *list = new QVBoxLayout(card);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    QList<PurchasePaymentRow *> rows;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const PixInfo &option = options.at(i);
        if (i > 0) {
            auto *divider = new QFrame(card);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            list->addWidget(divider);
        }
        PurchasePaymentRow::Config config;
        config.boldTitle = true;
        if (option.isBankAccount()) {
            config.icon = QuarvGlyph::business;
            // A blank bank name is replaced by a general title. A missing agency or account shows
            // as "-", so the row keeps its shape.
            config.title = option.bankName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("Conta bancária")
                                                                                   : *option.bankName;
            config.subtitle = QStringLiteral("Ag: ") + option.agency.value_or(QStringLiteral("-")) +
                              QStringLiteral(" • Conta: ") + option.account.value_or(QStringLiteral("-"));
        } else {
            config.icon = QuarvGlyph::qrCode;
            config.title = option.key.isEmpty() ? option.type : option.key;
            config.subtitle = option.type;
            // Only keys that can be updated by id get the edit tooltip. Bank accounts and CPF or
            // CNPJ keys are left without it.
            if (isEditablePaymentOption(option)) {
                config.editTooltip = kEditPixKeyTooltip;
            }
        }
        auto *row = new PurchasePaymentRow(config, card);
        rows.append(row);
        list->addWidget(row);
    }
    // setWidget gives the scroll area ownership of the card, which was created without a parent.
    scroll->setWidget(card);
    outer->addWidget(scroll);

    // The slot is shared because the spawned edit may still be running when this dialog has
    // already ended. With a reference to a local variable it could then write to a frame that no
    // longer exists.
    auto pick = std::make_shared<std::optional<PixInfo>>();
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::payment,
                                        .title = kPaymentChoiceTitlePrefix + given.name,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::wallet),
                                        .maxWidth = 420},
                                       {.objectName = QStringLiteral("paymentChoiceDialog"),
                                        .buttons = {quarvEndingCancel()},
                                        .route = {.barrierDismissible = false},
                                        .prepare = [&](QuarvFormDialog *dialog, const QList<QWidget *> &) {
                                            // The prepare callback may refer to rows and options
                                            // by reference, since they live in this coroutine's
                                            // frame. The handlers connected here run later and so
                                            // capture copies.
                                            for (qsizetype i = 0; i < rows.size(); ++i) {
                                                QObject::connect(rows.at(i), &PurchasePaymentRow::chosen, dialog, [dialog, i] {
                                                    closeQuarvDialog(dialog, QVariant::fromValue(static_cast<int>(i)));
                                                });
                                                QObject::connect(
                                                    rows.at(i), &PurchasePaymentRow::editRequested, dialog,
                                                    [dialog, controller, given, option = options.at(i), pick] {
                                                        // The dialog is passed as a QPointer, so the edit
                                                        // can notice that the choice was closed while its
                                                        // form was open.
                                                        spawn(editKeyFromChoice(QPointer<QWidget>(dialog), controller,
                                                                                given, option, pick));
                                                    });
                                            }
                                        }});
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<int> chosen = quarvValueAs<int>(result);
    // Must come before the range check, which would reject -1 as a negative index and lose the
    // edited key.
    if (chosen && *chosen == -1) {
        co_return *pick;
    }
    // Cancel carries no int and ends here, as does an index outside the list.
    if (!chosen || *chosen < 0 || *chosen >= options.size()) {
        co_return std::nullopt;
    }
    co_return options.at(*chosen);
}

}  // namespace

QString definePaymentMessage(const QString &name) {
    return QStringLiteral("O cadastro \"") + name +
           QStringLiteral("\" não tem chave PIX nem conta bancária. Defina uma para finalizar a compra.");
}

// The type is part of a key's identity, so equal digits registered as a CPF and as a phone remain
// two options. An account is identified by bank name, agency and number: "conta:banco x:1:23".
QString paymentOptionIdentity(const PixInfo &info) {
    if (info.isBankAccount()) {
        return (QStringLiteral("conta:") + info.bankName.value_or(QString()) + QLatin1Char(':') +
                info.agency.value_or(QString()) + QLatin1Char(':') + info.account.value_or(QString()))
            .toLower();
    }
    return (QStringLiteral("pix:") + info.type + QLatin1Char(':') + info.key).toLower();
}

// The positive id is required because an edit is saved by pixId. Keys of type CPF or CNPJ are
// excluded whatever their id.
bool isEditablePaymentOption(const PixInfo &info) {
    return !info.isBankAccount() && info.pixId && *info.pixId > 0 && info.type != pix_type_label::cpf &&
           info.type != pix_type_label::cnpj;
}

bool pixInfoLacksPaymentInstrument(const PixInfo &info) {
    // Combined key types count as payable at once; neither the key nor the account fields are
    // looked at.
    if (isCombinedPaymentKeyType(info.type)) {
        return false;
    }
    // An account needs both agency and number. Agency "1" with a blank account still counts as
    // lacking, while a missing bank name does not matter.
    if (info.isBankAccount()) {
        return info.agency.value_or(QString()).trimmed().isEmpty() ||
               info.account.value_or(QString()).trimmed().isEmpty();
    }
    const QString type = info.type.trimmed().toLower();
    // A type can itself say that there is no key. The text is lower-cased first, so "Sem chave" is
    // recognised in any case, even if the key field is filled.
    if (type.isEmpty() || type.contains(u"sem chave")) {
        return true;
    }
    if (info.type == pix_type_label::aleatoria) {
        // A random key is only payable with the key itself.
        return !isRandomPixKeyForm(info.key);
    }
    return info.key.trimmed().isEmpty();
}

// Returns the type in the lower-case wording of the form, such as "telefone", and asks only when
// the form gave none. No value means the caller must not save: the question was cancelled, the
// context went away or the random key was refused.
QCoro::Task<std::optional<QString>> confirmPixKeyType(QWidget *context, QString key, QString formType) {
    const QPointer<QWidget> alive(context);
    QString type = formType.trimmed().toLower();
    if (type.isEmpty()) {
        QuarvDialogOptions options;
        options.barrierDismissible = false;
        options.icon = QuarvIcon(QuarvGlyph::qrCode);
        options.message = QStringLiteral("Informe o tipo da chave ") + key.trimmed() + QStringLiteral(".");
        options.actions = QList<QuarvDialogAction>{
            {.label = QStringLiteral("Cancelar"), .value = QVariant()},
            {.label = pix_type_label::celular, .value = QStringLiteral("telefone")},
            {.label = pix_type_label::cpf, .value = QStringLiteral("cpf")},
            {.label = pix_type_label::cnpj, .value = QStringLiteral("cnpj")},
            {.label = pix_type_label::email, .value = QStringLiteral("email")},
            {.label = QStringLiteral("Chave aleatória"), .value = QStringLiteral("aleatoria"), .primary = true},
        };
        auto asking = showQuarvDialogAs<QString>(context, kPixKeyTypeTitle, QuarvDialogType::payment,
                                                 std::move(options));
        const std::optional<QString> answer = co_await std::move(asking);
        if (!answer || answer->isEmpty() || !alive) {
            co_return std::nullopt;
        }
        type = *answer;
    }
    // Applies to a type from the form as well as to one just chosen, so a key without the
    // random-key form never leaves here as "aleatoria".
    if (type == u"aleatoria" && !isRandomPixKeyForm(key)) {
        QuarvFeedback::showErrorSnack(alive, kRandomKeyNeedsUuid, std::chrono::seconds(4));
        co_return std::nullopt;
    }
    co_return type;
}

QCoro::Task<std::optional<PixInfo>> askPaymentOptionForUser(QWidget *context, QPointer<SalesController> controller,
                                                            PixInfo info, bool promptIfMissing) {
    const QPointer<QWidget> alive(context);
    // Without a payee id or a controller there is nothing to look up, so the caller gets its own
    // record back unchanged.
    if (!info.payeeId || *info.payeeId < 1 || !controller) {
        co_return info;
    }
    auto fetching = controller->getUsuarioPagamento(*info.payeeId);
    const std::optional<QJsonObject> payee = co_await std::move(fetching);
    // An absent or empty payee falls back to the record the caller already had, and so does a
    // context that went away during the read.
    if (!payee || payee->isEmpty() || !alive) {
        co_return info;
    }
    const QList<PixInfo> options = paymentOptionsOf(*payee);
    if (!options.isEmpty()) {
        // A sole CPF key is returned at once. A sole e-mail key with a positive id still opens the
        // dialog, because it can be edited there.
        if (options.size() == 1 && choosesWithoutAsking(options.first())) {
            co_return options.first();
        }
        auto choosing = showPaymentChoiceDialog(alive, controller, info, options);
        std::optional<PixInfo> chosen = co_await std::move(choosing);
        if (!alive) {
            co_return std::nullopt;
        }
        co_return chosen;
    }
    // Reached when the payee has no usable key or account. The record is rebuilt from the payee
    // just read and, failing that, taken from the caller.
    PixInfo fallback = pixInfoFromCreatedUserPayload(*payee).value_or(info);
    // The forms check a new key against the payee's document: take it from the
    // payee just read when the record came without it.
    if (!fallback.cpfCnpj) {
        const QString document = pixMapText(*payee, QStringLiteral("cpf_cnpj"));
        fallback.cpfCnpj = document.isEmpty() ? std::nullopt : std::optional<QString>(document);
    }
    // An empty phone is stored as no value, the same way as the document above, so the forms are
    // not given a blank one.
    if (!fallback.phone) {
        const QString phone = pixMapText(*payee, QStringLiteral("telefone"));
        fallback.phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    }
    // With promptIfMissing false the record is returned even if it lacks an instrument. This is
    // what stops the calls made after a save from opening the definition dialog again.
    if (promptIfMissing && pixInfoLacksPaymentInstrument(fallback) && alive) {
        auto defining = promptDefinePaymentInstrument(alive, controller, fallback);
        std::optional<PixInfo> defined = co_await std::move(defining);
        co_return defined;
    }
    co_return fallback;
}

// Asks for a key or an account, saves it and then lets askPaymentOptionForUser read the payee
// anew. The new instrument is thus taken from the stored record and not from what was typed.
QCoro::Task<std::optional<PixInfo>> promptDefinePaymentInstrument(QWidget *context,
                                                                  QPointer<SalesController> controller,
                                                                  PixInfo info) {
    const QPointer<QWidget> alive(context);
    // A new key or account must belong to an existing payee, so without a valid id the operator
    // gets a message and no form.
    if (!info.payeeId || *info.payeeId < 1) {
        if (alive) {
            QuarvFeedback::showInfoSnack(alive, kInvalidPaymentRecord, std::chrono::seconds(4));
        }
        co_return std::nullopt;
    }
    const qint64 payeeId = *info.payeeId;
    QuarvDialogOptions options;
    options.barrierDismissible = false;
    options.priority = QuarvDialogPriority::important;
    options.icon = QuarvIcon(QuarvGlyph::wallet);
    options.message = definePaymentMessage(info.name);
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Cancelar"), .value = QVariant()},
        {.label = QStringLiteral("Conta bancária"), .value = QStringLiteral("conta")},
        {.label = QStringLiteral("Chave PIX"), .value = QStringLiteral("pix"), .primary = true},
    };
    auto asking = showQuarvDialogAs<QString>(context, kDefinePaymentTitle, QuarvDialogType::payment,
                                             std::move(options));
    const std::optional<QString> answer = co_await std::move(asking);
    // "Cancelar" carries an empty QVariant and arrives as no answer. The controller is tested too,
    // since both branches save through it.
    if (!answer || !alive || !controller) {
        co_return std::nullopt;
    }
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    if (*answer == u"pix") {
        PixKeyFormRequest request;
        request.cpfCnpj = info.cpfCnpj.value_or(QString());
        request.phone = info.phone;
        request.payeeId = payeeId;
        auto opening = forms->openPixKeyForm(alive, request);
        const std::optional<QJsonObject> form = co_await std::move(opening);
        if (!form || !alive || !controller) {
            co_return std::nullopt;
        }
        // The form answers in one of two ways: it has already saved the key and says so, or it
        // only returns the key to be saved below. Only a JSON true counts as saved; the text
        // "true" does not.
        const QJsonValue savedFlag = form->value(QStringLiteral("saved"));
        if (savedFlag.isBool() && savedFlag.toBool()) {
            std::optional<QJsonObject> payee;
            // The payee sent along by the form is used as it is; only without it is the payee read
            // again.
            if (form->value(QStringLiteral("usuario")).isObject()) {
                payee = form->value(QStringLiteral("usuario")).toObject();
            } else {
                auto fetching = controller->getUsuarioPagamento(payeeId);
                payee = co_await std::move(fetching);
            }
            if (!payee || !alive) {
                co_return std::nullopt;
            }
            const PixInfo fresh = pixInfoFromCreatedUserPayload(*payee).value_or(info);
            auto choosing = askPaymentOptionForUser(alive, controller, fresh, false);
            std::optional<PixInfo> chosen = co_await std::move(choosing);
            co_return chosen;
        }
        const QString key = pixMapText(*form, QStringLiteral("chave_pix"));
        // A form that neither saved nor returned a key ends the prompt without a message.
        if (key.isEmpty()) {
            co_return std::nullopt;
        }
        auto typing = confirmPixKeyType(alive, key, pixMapText(*form, QStringLiteral("tipo_chave_pix")));
        const std::optional<QString> type = co_await std::move(typing);
        if (!type || !alive) {
            co_return std::nullopt;
        }
        try {
            // As with an edit, the captures go by value into a separate coroutine, here
            // promptAddKey. transferir and origem are supplied by the helper that runs the save.
            SalvarChavePix<PromptPayeeAnswer> save = [controller, key, type, payeeId](bool transferir,
                                                                               std::optional<qint64> origem) {
                return promptAddKey(controller, key, *type, transferir, payeeId, origem);
            };
            auto saving = executarSalvarChavePixComTransferencia<PromptPayeeAnswer>(alive, std::move(save));
            const ResultadoSalvarChavePix<PromptPayeeAnswer> result = co_await std::move(saving);
            // A cancelled save ends silently, unlike the missing result below, which is reported.
            if (result.cancelado || !alive) {
                co_return std::nullopt;
            }
            if (!result.dados || !*result.dados) {
                // Not saved, though the service refused nothing: say so rather than go on.
                QuarvFeedback::showErrorSnack(alive, kPixKeyNotSaved);
                co_return std::nullopt;
            }
        } catch (...) {
            if (alive) {
                QuarvFeedback::showErrorSnack(alive, userFacingError(std::current_exception()));
            }
            co_return std::nullopt;
        }
        // Reads the payee again so that the new key is among the options. A new CPF key that is
        // the only option comes back without a dialog, while one of several is offered for choice.
        auto choosing = askPaymentOptionForUser(alive, controller, info, false);
        std::optional<PixInfo> chosen = co_await std::move(choosing);
        co_return chosen;
    }
    if (*answer == u"conta") {
        auto opening = forms->openContaForm(alive);
        const std::optional<QJsonObject> form = co_await std::move(opening);
        if (!form || !alive || !controller) {
            co_return std::nullopt;
        }
        try {
            // All but the last argument are texts, so a swapped pair would still compile: agency,
            // bank code, bank name, account number, account type.
            auto adding = controller->addContaToUsuario(
                pixMapText(*form, QStringLiteral("agencia")), pixMapText(*form, QStringLiteral("banco_codigo")),
                pixMapText(*form, QStringLiteral("banco_nome")), pixMapText(*form, QStringLiteral("conta")),
                pixMapText(*form, QStringLiteral("tipo_conta")), payeeId);
            const std::optional<QJsonObject> updated = co_await std::move(adding);
            // An empty answer without an exception also means that the account was not stored, so
            // it is reported and the prompt ends.
            if (!updated) {
                if (alive) {
                    QuarvFeedback::showErrorSnack(alive, kContaNotSaved);
                }
                co_return std::nullopt;
            }
        } catch (...) {
            if (alive) {
                QuarvFeedback::showErrorSnack(alive, userFacingError(std::current_exception()));
            }
            co_return std::nullopt;
        }
        // The account is already saved at this point. A context that is gone only means that no
        // further dialog can be shown, so no option is returned.
        if (!alive) {
            co_return std::nullopt;
        }
        auto choosing = askPaymentOptionForUser(alive, controller, info, false);
        std::optional<PixInfo> chosen = co_await std::move(choosing);
        co_return chosen;
    }
    // Reached only for an answer that is neither "pix" nor "conta"; it is treated like a cancelled
    // dialog.
    co_return std::nullopt;
}

}  // namespace qv
