/*
 * Lets the operator switch a purchase's payee to another of its registered PIX keys, or register a
 * new one for it. Both entry points, runPurchaseSwitchPayeeKey and runPurchaseAddPayeeKey, fetch
 * the payee through the controller, may open a dialog, and answer a PixInfo, or none when nothing
 * is to change. In the add path, PayeeNewPixKeyPanel validates the key and starts savePayeeNewKey,
 * which reports back through finishSave or failSave; finishSave closes the dialog with the answer.
 * Widgets and controller are tested again after waits, as they may be gone by then.
 */
#include "presentation/features/sales/purchase/finalize/widgets/purchase_payee_key_actions.h"

#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qv {

namespace {

const QColor kKeyActionGreen = QColor::fromRgba(0xFF388E3C);

// Keys of these types are not typed: the panel fills them in and makes the field read-only, and
// failSave keeps their text.
bool isDocumentKeyType(const QString &type) { return type == pix_type_label::cpf || type == pix_type_label::cnpj; }

// For display alone; comparisons and saving use the type's own label, which the combo box carries
// as item data.
QString shownTypeName(const QString &type) {
    return type == pix_type_label::aleatoria ? PayeeKeyActionTexts::kAleatoriaExibida : type;
}

// Entries that are not objects, or that give no PixInfo, are left out, so a position in this list
// may differ from the one in the JSON array. A missing "pix" value gives an empty list.
QList<PixInfo> registeredKeysOf(const QJsonObject &payee) {
    QList<PixInfo> out;
    for (const QJsonValue &entry : payee.value(QStringLiteral("pix")).toArray()) {
        if (!entry.isObject()) {
            continue;
        }
        if (std::optional<PixInfo> info = pixInfoFromUsuarioPrincipalPix(payee, entry.toObject())) {
            out.append(*info);
        }
    }
    return out;
}

// Answers the position in keys of the chosen row, or none when the dialog is closed without a
// choice.
QCoro::Task<std::optional<int>> showPayeeKeyChoice(QWidget *context, QList<PixInfo> keys) {
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QList<PurchasePaymentRow *> made;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const PixInfo &key = keys.at(i);
        // Drawn before each row but the first, so three keys get two dividers.
        if (i > 0) {
            auto *divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            rows->addWidget(divider);
        }
        PurchasePaymentRow::Config config;
        config.icon = QuarvGlyph::wallet;
        // A key without text is titled by its type, so that its row is not blank.
        config.title = key.key.isEmpty() ? key.type : key.key;
        config.subtitle = key.type;
        config.boldTitle = true;
        auto *row = new PurchasePaymentRow(config, list);
        made.append(row);
        rows->addWidget(row);
    }
    auto *card = new QuarvDialogDetailCard(kKeyActionGreen, list);
    // The list keeps its own height (at most 360, then it scrolls) at the top
    // of the dialog, instead of being spread over the dialog's height.
    auto *area = new QWidget;
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(area);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(card);
    // A card 150 high gives a scroll area of at most 150, with no empty space below it; one 500
    // high is held at 360 and scrolls.
    scroll->setMaximumHeight(qMin(360, card->sizeHint().height()));
    areaLayout->addWidget(scroll);
    areaLayout->addStretch(1);

    // The position is sent as an int, the type read back below. Having area as the context object
    // ends the connections when the dialog's content is destroyed.
    for (qsizetype i = 0; i < made.size(); ++i) {
        QObject::connect(made.at(i), &PurchasePaymentRow::chosen, area,
                         [area, i] { closeQuarvDialog(area, QVariant::fromValue(static_cast<int>(i))); });
    }
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::payment,
                                        .title = PayeeKeyActionTexts::kSelecionarTitulo,
                                        .content = area,
                                        .icon = QuarvIcon(QuarvGlyph::qrCode),
                                        .accentColor = kKeyActionGreen,
                                        .maxWidth = 420},
                                       {.objectName = QStringLiteral("payeeKeyChoiceDialog"),
                                        .buttons = {quarvEndingSecondary(PayeeKeyActionTexts::kCancelar)},
                                        .route = {.barrierDismissible = true}});
    const std::optional<QVariant> answer = co_await std::move(showing);
    std::optional<int> chosen = quarvValueAs<int>(answer);
    // The position is checked against the list before it is returned, because the caller uses it
    // directly as an index.
    if (!chosen || *chosen < 0 || *chosen >= keys.size()) {
        co_return std::nullopt;
    }
    co_return chosen;
}

QCoro::Task<std::optional<QJsonObject>> addKeyOnPayee(QPointer<SalesController> controller, QString key,
                                                      QString apiType, bool transferir, qint64 payeeId,
                                                      std::optional<qint64> origem) {
    // A controller already gone gives none, which the panel treats like a save without a result:
    // it stays open and shows no error.
    if (!controller) {
        co_return std::nullopt;
    }
    auto adding = controller->addPixToUsuario(std::move(key), std::move(apiType), transferir, payeeId, origem);
    std::optional<QJsonObject> payee = co_await std::move(adding);
    co_return payee;
}

// The save of "Salvar"; the panel is reached only through `panel`, checked
// after the wait.
QCoro::Task<> savePayeeNewKey(QPointer<PayeeNewPixKeyPanel> panel, QPointer<SalesController> controller,
                              qint64 payeeId, QString key, QString type) {
    // The service gets the mapped type, while the panel gets the original label back in
    // finishSave, since the rest of the screen works with that one.
    const QString apiType = mapShellPixKeyTypeToApi(type);
    // The transfer helper supplies transferir and origem when it calls this. The key and type are
    // captured by value and copied into each call, so a second call with other arguments still has
    // them.
    SalvarChavePix<std::optional<QJsonObject>> save = [controller, key, apiType, payeeId](
                                                          bool transferir, std::optional<qint64> origem) {
        return addKeyOnPayee(controller, key, apiType, transferir, payeeId, origem);
    };
    std::optional<ResultadoSalvarChavePix<std::optional<QJsonObject>>> result;
    // The exception is kept and handled after the block, so that one test of the panel covers both
    // success and failure.
    std::exception_ptr failure;
    try {
        auto saving = executarSalvarChavePixComTransferencia<std::optional<QJsonObject>>(panel, std::move(save));
        result = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!panel) {
        co_return;
    }
    if (failure) {
        panel->failSave(userFacingError(failure, PayeeNewPixKeyTexts::kFalhaPadrao));
        co_return;
    }
    // dados is an optional around another optional. Both a missing outer value and an empty inner
    // one end up as none, which finishSave takes as nothing stored.
    std::optional<QJsonObject> stored;
    if (result->dados) {
        stored = *result->dados;
    }
    panel->finishSave(key, type, std::move(stored), result->cancelado);
}

QCoro::Task<std::optional<QJsonObject>> showPayeeNewPixKeyDialog(QWidget *context,
                                                                 QPointer<SalesController> controller,
                                                                 qint64 payeeId, PayeeNewPixKeyRules rules) {
    auto *panel = new PayeeNewPixKeyPanel(controller, payeeId, std::move(rules));
    // The button's callback goes through this guarded pointer, as the panel belongs to the dialog
    // and may be destroyed with it.
    const QPointer<PayeeNewPixKeyPanel> form(panel);
    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary, .label = PayeeKeyActionTexts::kSalvar};
    confirm.onPressed = [form](QWidget *) {
        if (form) {
            form->save();
        }
    };
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::payment,
         .title = PayeeNewPixKeyTexts::kDialogoTitulo,
         .content = panel,
         .icon = QuarvIcon(QuarvGlyph::qrCode),
         .maxWidth = 460},
        {.objectName = QStringLiteral("payeeNewPixKeyDialog"),
         .buttons = {quarvEndingSecondary(PayeeKeyActionTexts::kCancelar), confirm},
         .route = {.barrierDismissible = false},
         .prepare = [](QuarvFormDialog *dialog, const QList<QWidget *> &) { liftDialogAboveKeyboard(dialog); }});
    // The answer is the object built by finishSave; closing by the cancel button gives none.
    const std::optional<QVariant> answer = co_await std::move(showing);
    std::optional<QJsonObject> map = quarvValueAs<QJsonObject>(answer);
    co_return map;
}

}  // namespace

PayeeNewPixKeyPanel::PayeeNewPixKeyPanel(QPointer<SalesController> controller, qint64 payeeId,
                                         PayeeNewPixKeyRules rules, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_payeeId(payeeId), m_rules(std::move(rules)) {
    setObjectName(QStringLiteral("payeeNewPixKeyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_typeField = new QComboBox(this);
    m_typeField->setObjectName(QStringLiteral("newPixKeyType"));
    m_typeField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const QString &type : m_rules.offeredTypes()) {
        // The shown name and the type label are stored separately, so chooseType can look a type
        // up by its data whatever text is on display.
        m_typeField->addItem(shownTypeName(type), type);
    }
    layout->addWidget(m_typeField);

    m_noDocumentNote = new QLabel(PixKeyFormTexts::kSemDocumento, this);
    m_noDocumentNote->setObjectName(QStringLiteral("newPixKeyNoDocument"));
    m_noDocumentNote->setWordWrap(true);
    // Shown when the payee's document is neither a CPF nor a valid CNPJ, to tell why those types
    // cannot be used.
    m_noDocumentNote->setVisible(!m_rules.documentIsCpf() && !m_rules.documentIsValidCnpj());
    layout->addWidget(m_noDocumentNote);

    m_keyBox = new QWidget(this);
    auto *keyLayout = new QVBoxLayout(m_keyBox);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    keyLayout->setSpacing(4);
    keyLayout->addWidget(new QLabel(PayeeKeyActionTexts::kChavePix, m_keyBox));
    m_keyField = new QLineEdit(m_keyBox);
    m_keyField->setObjectName(QStringLiteral("newPixKeyField"));
    keyLayout->addWidget(m_keyField);
    m_filledNote = new QLabel(PayeeNewPixKeyTexts::kPreenchida, m_keyBox);
    m_filledNote->setObjectName(QStringLiteral("newPixKeyFilled"));
    keyLayout->addWidget(m_filledNote);
    layout->addWidget(m_keyBox);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("newPixKeyError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #c62828; font-size: 12px;"));
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);

    // The mask follows the chosen type: phone, CPF and CNPJ keys are filtered
    // and masked as they are typed, e-mail and random keys are free text.
    TextInputFormatting::attach(m_keyField, [this](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        // Looked up at each edit instead of once, because the type can change while the formatter
        // stays attached.
        const PixKeyConfig config = pixKeyConfig(m_type);
        if (m_type == pix_type_label::aleatoria || !config.mask) {
            return newValue;
        }
        return PaymentMaskFormatter(config.mask, config.maxLength, config.lettersAllowed)
            .formatEditUpdate(oldValue, newValue);
    });
    // textEdited fires for the operator's typing and not for setText or clear, so an error goes
    // away once the key is corrected but not when code changes the field.
    connect(m_keyField, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
    // Connected after the items were added; filling the box changes its index and would otherwise
    // call chooseType before the other widgets exist.
    connect(m_typeField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            chooseType(m_typeField->itemData(index).toString());
        }
    });
    // Comes last because it touches the field, both notes and the error label, which must all have
    // been created.
    chooseType(m_rules.defaultType());
}

// Brings the combo box, the key field, the note and the error in line with one type. It is reached
// from the operator's choice and from the constructor.
void PayeeNewPixKeyPanel::chooseType(const QString &type) {
    m_type = type;
    {
        // Without the blocker, setting the index would emit currentIndexChanged and run this
        // method a second time from inside itself.
        const QSignalBlocker block(m_typeField);
        const int index = m_typeField->findData(type);
        if (index >= 0) {
            m_typeField->setCurrentIndex(index);
        }
    }
    const PixKeyConfig config = pixKeyConfig(type);
    const bool document = isDocumentKeyType(type);
    const bool random = type == pix_type_label::aleatoria;
    m_keyField->setPlaceholderText(random ? PayeeKeyActionTexts::kUuidHint : config.hint);
    m_keyField->setInputMethodHints(pixKeyboardHints(config.keyboard));
    m_keyField->setReadOnly(document);
    m_filledNote->setVisible(document);
    // The text is replaced at every change of type, so characters typed for a phone key do not
    // remain under an e-mail key.
    m_keyField->setText(m_rules.keyFieldFor(type));
    setError(std::nullopt);
}

void PayeeNewPixKeyPanel::save() {
    // A second press while a save is running does nothing; finishSave and failSave both lift this
    // guard.
    if (m_saving) {
        return;
    }
    const QString text = m_keyField->text().trimmed();
    // The rules judge the trimmed text, and a broken one stops here with its message before
    // anything is sent.
    if (std::optional<QString> broken = m_rules.check(text, m_type)) {
        setError(broken);
        return;
    }
    // Set before the task is started: the coroutine runs at once up to its first wait and may
    // already have finished and cleared the flag by the time the call returns.
    m_saving = true;
    spawn(savePayeeNewKey(QPointer<PayeeNewPixKeyPanel>(this), m_controller, m_payeeId,
                          m_rules.keyToSend(text, m_type), m_type));
}

// A declined transfer or a missing payee leaves the dialog open with the typed key, and saving can
// be tried again. Otherwise the answer closes the dialog.
void PayeeNewPixKeyPanel::finishSave(const QString &key, const QString &type, std::optional<QJsonObject> payee,
                                     bool declined) {
    m_saving = false;
    if (declined || !payee) {
        return;
    }
    // runPurchaseAddPayeeKey reads the first two names back, so they must match on both sides. The
    // type stored here is the label, not the service's form.
    const QJsonObject answer{{QStringLiteral("chave_pix"), key},
                             {QStringLiteral("tipo"), type},
                             {QStringLiteral("data"), *payee}};
    closeQuarvDialog(this, QVariant::fromValue(answer));
}

void PayeeNewPixKeyPanel::failSave(const QString &message) {
    m_saving = false;
    // A document key stays, because its field is read-only and the operator could not type it
    // again; other keys are cleared for a new entry.
    if (!isDocumentKeyType(m_type)) {
        m_keyField->clear();
    }
    setError(message);
}

// The label's visibility follows the optional, so passing none both empties and hides it.
void PayeeNewPixKeyPanel::setError(std::optional<QString> error) {
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<std::optional<PixInfo>> runPurchaseSwitchPayeeKey(QWidget *context, QPointer<SalesController> controller,
                                                              PixInfo payee) {
    const QPointer<QWidget> alive(context);
    // A payee without a registered id has no keys to look up, so the payee in use is left as it
    // is.
    if (!payee.payeeId || *payee.payeeId < 1 || !controller) {
        co_return std::nullopt;
    }
    auto fetching = controller->getUsuarioPagamento(*payee.payeeId);
    const std::optional<QJsonObject> fetched = co_await std::move(fetching);
    // Not being able to read the payee and losing the widget both end without a change and without
    // a message.
    if (!fetched || !alive) {
        co_return std::nullopt;
    }
    QList<PixInfo> keys = registeredKeysOf(*fetched);
    if (keys.isEmpty()) {
        co_return std::nullopt;
    }
    // A single registered key is returned at once, with no question. It may be the key already in
    // use, but its data is as just fetched.
    if (keys.size() == 1) {
        co_return keys.first();
    }
    auto choosing = showPayeeKeyChoice(alive, keys);
    const std::optional<int> chosen = co_await std::move(choosing);
    if (!chosen || !alive) {
        co_return std::nullopt;
    }
    // keys is the same list that the dialog was given, so the position needs no conversion.
    co_return keys.at(*chosen);
}

QCoro::Task<std::optional<PixInfo>> runPurchaseAddPayeeKey(QWidget *context, QPointer<SalesController> controller,
                                                           PixInfo payee) {
    const QPointer<QWidget> alive(context);
    if (!payee.payeeId || *payee.payeeId < 1 || !controller) {
        co_return std::nullopt;
    }
    // Copied out after the check, so the later steps use a plain id.
    const qint64 payeeId = *payee.payeeId;

    QuarvDialogOptions warning;
    warning.message = payeeNewPixKeyWarning(payee.name);
    // The warning has to be answered by one of its buttons. An empty answer is still handled below
    // and counts as a refusal.
    warning.barrierDismissible = false;
    warning.actions = QList<QuarvDialogAction>{
        {.label = PayeeKeyActionTexts::kCancelar, .value = false},
        {.label = PayeeKeyActionTexts::kContinuar, .value = true, .primary = true},
    };
    auto asking = showQuarvDialogAs<bool>(context, PayeeNewPixKeyTexts::kAvisoTitulo, QuarvDialogType::warning,
                                          std::move(warning));
    const std::optional<bool> proceed = co_await std::move(asking);
    if (!proceed || !*proceed || !alive || !controller) {
        co_return std::nullopt;
    }

    // A payee that cannot be read leaves every type on offer; the service
    // still refuses a duplicate when the key is saved.
    auto fetching = controller->getUsuarioPagamento(payeeId);
    const std::optional<QJsonObject> fetched = co_await std::move(fetching);
    if (!alive) {
        co_return std::nullopt;
    }
    // The rules get the document known to the purchase together with the fetched payee, which may
    // be none.
    PayeeNewPixKeyRules rules(payee.cpfCnpj, fetched);

    auto showing = showPayeeNewPixKeyDialog(alive, controller, payeeId, std::move(rules));
    const std::optional<QJsonObject> answer = co_await std::move(showing);
    if (!answer || !alive) {
        co_return std::nullopt;
    }
    const QString key = answer->value(QStringLiteral("chave_pix")).toString();
    const QString type = answer->value(QStringLiteral("tipo")).toString();
    // Built from the payee the purchase already had plus the new key and its type; the payee
    // object returned by the service is not read here.
    co_return pixInfoAfterNewKey(payee, key, type);
}

}  // namespace qv
