/*
 * Shows a modal form that edits how a payee is paid, by PIX key or bank account, and hands back
 * the confirmed record or nothing. The form state in m_form is the source of truth: a control's
 * handler reads the widgets into it, changes it, and redraws the widgets from it. Slow work (bank
 * list, saved search, duplicate lookup, question) runs in free coroutines that hold the dialog by
 * QPointer and return through applyBanks or a finish method. Confirming validates, looks for
 * another payee with the same key, may ask whether to use that payee, then stores the result
 * before accepting.
 */
#include "presentation/features/sales/purchase/finalize/widgets/purchase_pix_key_dialog.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_saved_pix_search_dialog.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_lookups.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/route_end_watcher.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace qv {

namespace {

const QString kCpfHint = QStringLiteral("123.456.789-00");
const QString kCnpjHint = QStringLiteral("12.ABC.345/01DE-35");
const QString kPhoneHint = QStringLiteral("(11) 9 8765-4321");
const QString kRandomKeyHint = QStringLiteral("Ex: 123e4567-e89b-12d3-a456-426614174000");

// The form is taken by value, so the lookup works on the state at the press of confirm while the
// fields may still change. The dialog can be destroyed during the wait, hence the check before it
// is touched again.
QCoro::Task<> runPixKeyConfirmation(QPointer<PurchasePixKeyDialog> dialog, QPointer<SalesController> controller,
                                    PixKeyForm form) {
    auto looking = findPixKeyHeldByAnotherPayee(controller, form);
    std::optional<PixInfo> found = co_await std::move(looking);
    if (!dialog) co_return;
    dialog->finishConfirm(std::move(found));
}

// The callable is copied into the coroutine, so it outlives the wait even if the dialog that owned
// it is gone. The found record comes back with the answer because the dialog does not store it in
// between.
QCoro::Task<> runPixKeyAskUseSaved(QPointer<PurchasePixKeyDialog> dialog,
                                   std::function<QCoro::Task<bool>(QWidget *, PixInfo)> ask, PixInfo found) {
    QWidget *context = dialog.data();
    auto asking = ask(context, found);
    const bool use = co_await std::move(asking);
    if (!dialog) co_return;
    dialog->finishAskUseSaved(std::move(found), use);
}

QCoro::Task<> runPixKeySavedSearch(QPointer<PurchasePixKeyDialog> dialog, PixKeySavedSearch search, QString mode) {
    QWidget *context = dialog.data();
    auto searching = search(context, mode);
    std::optional<PixInfo> chosen = co_await std::move(searching);
    if (!dialog) co_return;
    dialog->finishSavedSearch(std::move(chosen));
}

// Without a controller the dialog simply gets no suggestions and the bank can still be typed.
// After the wait both pointers are tested again, since either object may have gone meanwhile.
QCoro::Task<> loadPixKeyDialogBanks(QPointer<PurchasePixKeyDialog> dialog, QPointer<SalesController> controller) {
    if (!controller) co_return;
    auto loading = controller->fetchRegisteredBanks();
    QStringList banks = co_await std::move(loading);
    if (!dialog || !controller) co_return;
    dialog->applyBanks(std::move(banks));
}

// Starts hidden; drawErrors shows the label once its field has a message and hides it again when
// the message is cleared.
QLabel *errorLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: #c62828; font-size: 12px;"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QLabel *noteLabel(QWidget *parent, const char *name, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #5f6368; font-size: 12px;"));
    return label;
}

// QLineEdit::setText moves the caret to the end and drops the undo history even for equal text, so
// a redraw must leave unchanged fields alone.
void setTextIfChanged(QLineEdit *field, const QString &text) {
    if (field->text() != text) field->setText(text);
}

}  // namespace

// The controller is captured as a QPointer by value, so the callable can outlive the dialog it was
// made for. The mode is "banco" or "pix", as chosen in openSavedSearch.
PixKeySavedSearch defaultPixKeySavedSearch(QPointer<SalesController> controller) {
    return [controller](QWidget *context, QString mode) {
        return showSavedPixSearchDialog(context, controller, std::move(mode));
    };
}

PurchasePixKeyDialog::PurchasePixKeyDialog(QPointer<SalesController> controller, const PixInfo &opening, bool compact,
                                           QWidget *parent)
    : QDialog(parent), m_controller(controller), m_form(opening, compact) {
    setObjectName(QStringLiteral("purchasePixKeyDialog"));
    setModal(true);
    setWindowTitle(m_form.title());
    // Both callables are members that can be replaced. An empty searchSaved makes the search
    // button do nothing; an empty askUseSaved makes finishConfirm refuse a key held by another
    // payee without asking.
    searchSaved = defaultPixKeySavedSearch(controller);
    askUseSaved = [](QWidget *context, PixInfo found) {
        QuarvConfirmActionOptions options;
        options.cancelLabel = QStringLiteral("Não");
        return showConfirmActionDialog(context, PixKeyFormTexts::kJaCadastradaTitulo,
                                       QStringLiteral("A chave PIX já existe para ") + found.name +
                                           QStringLiteral(". Deseja usar os dados salvos?"),
                                       QStringLiteral("Sim"), options);
    };
    // The fields take their first texts in the first drawing, unmasked.
    m_drawing = true;

    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(m_form.title(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    outer->addWidget(title);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_content = content;
    content->setObjectName(QStringLiteral("content"));
    // The content has a fixed width and the horizontal scroll bar is off, so the scroll area must
    // be at least as wide or the fields would be cut: compact gives 460 for the content and 484
    // for the area, otherwise 620 and 644.
    const int width = compact ? 460 : 620;
    content->setFixedWidth(width);
    scroll->setMinimumWidth(width + 24);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto *layout = new QVBoxLayout(content);

    auto *nameForm = new QFormLayout;
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Ex: Maria Aparecida Souza"));
    nameForm->addRow(QStringLiteral("Nome completo"), m_name);
    // The slots of m_errors are fixed: 0 name, 1 key, 2 document, 3 bank, 4 agency, 5 account, 6
    // contact. drawErrors goes through all seven by these numbers, so each must be filled before
    // the first redraw.
    m_errors[0] = errorLabel(content, "nameError");
    nameForm->addRow(m_errors[0]);
    layout->addLayout(nameForm);

    if (!compact) {
        auto *search = new QPushButton(PixKeyFormTexts::kBuscarSalvo, content);
        search->setObjectName(QStringLiteral("searchSaved"));
        connect(search, &QPushButton::clicked, this, &PurchasePixKeyDialog::openSavedSearch);
        layout->addWidget(search);
    }

    auto *forms = new QHBoxLayout;
    forms->addWidget(new QLabel(QStringLiteral("Forma de pagamento:"), content));
    auto *pix = new QPushButton(QStringLiteral("PIX"), content);
    pix->setObjectName(QStringLiteral("formPix"));
    auto *bank = new QPushButton(QStringLiteral("Conta bancaria"), content);
    bank->setObjectName(QStringLiteral("formBank"));
    forms->addWidget(pix);
    forms->addWidget(bank);
    forms->addStretch();
    layout->addLayout(forms);

    buildPaymentBoxes(content, layout);
    buildKeyAndContact(content, layout);
    layout->addStretch();

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // A push button inside a QDialog is auto-default and takes over Enter when focused. Switched
    // off here so that cancel does not take Enter from the confirm button, made the default below.
    cancel->setAutoDefault(false);
    auto *ok = new QPushButton(m_form.confirmLabel(), this);
    ok->setObjectName(QStringLiteral("confirm"));
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    outer->addLayout(actions);
    ok->setDefault(true);
    withQuarvActionTheme(this);

    // The redraw comes last because it touches the widgets built above and ends by clearing
    // m_drawing; from then on the masks act on what is typed.
    attachMasks();
    connectControls(cancel, ok, pix, bank);
    redraw();
}

// The key type with its note, the no-QR note and the bank account's fields.
void PurchasePixKeyDialog::buildPaymentBoxes(QWidget *content, QVBoxLayout *layout) {
    // The key type and the bank account each sit in a box of their own, so redraw can show or hide
    // a whole group, row labels included, with one call.
    m_typeBox = new QWidget(content);
    auto *typeForm = new QFormLayout(m_typeBox);
    typeForm->setContentsMargins(0, 0, 0, 0);
    m_type = new QComboBox(m_typeBox);
    m_type->setObjectName(QStringLiteral("keyType"));
    typeForm->addRow(QStringLiteral("Tipo de chave PIX"), m_type);
    m_note = noteLabel(m_typeBox, "note", PixKeyFormTexts::kSemDocumento);
    typeForm->addRow(m_note);
    layout->addWidget(m_typeBox);

    m_noQrNote = noteLabel(content, "noQrNote", PixKeyFormTexts::kSemQrCode);
    layout->addWidget(m_noQrNote);

    m_bankBox = new QWidget(content);
    auto *bankForm = new QFormLayout(m_bankBox);
    bankForm->setContentsMargins(0, 0, 0, 0);
    m_documentKind = new QComboBox(m_bankBox);
    m_documentKind->setObjectName(QStringLiteral("documentKind"));
    m_documentKind->addItems({QStringLiteral("CPF"), QStringLiteral("CNPJ")});
    bankForm->addRow(QStringLiteral("Documento"), m_documentKind);
    // Creates the field and its error label but adds no rows: the caller does that, since the
    // document row needs a label of its own. The field is passed by reference to the pointer, so
    // the member itself is set.
    const auto addBankField = [&](QLineEdit *&edit, const char *name, const QString &hint, int errorIndex,
                                  const char *errorName) {
        edit = new QLineEdit(m_bankBox);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        m_errors[errorIndex] = errorLabel(m_bankBox, errorName);
    };
    addBankField(m_document, "document", kCpfHint, 2, "documentError");
    // Kept as a member because redraw changes its text between CPF and CNPJ along with the
    // document kind.
    m_documentLabel = new QLabel(QStringLiteral("CPF"), m_bankBox);
    bankForm->addRow(m_documentLabel, m_document);
    bankForm->addRow(m_errors[2]);
    addBankField(m_bank, "bank", QStringLiteral("Ex: Banco do Brasil"), 3, "bankError");
    bankForm->addRow(QStringLiteral("Banco"), m_bank);
    bankForm->addRow(m_errors[3]);
    // The suggestions are part of the form rather than a popup, so showing them changes the
    // content's height; drawBanks therefore refits the scroll area.
    m_banks = new QListWidget(m_bankBox);
    m_banks->setObjectName(QStringLiteral("bankSuggestions"));
    m_banks->setFrameShape(QFrame::Box);
    m_banks->setMaximumHeight(180);
    m_banks->hide();
    bankForm->addRow(m_banks);
    addBankField(m_agency, "agency", QStringLiteral("Ex: 1234-5"), 4, "agencyError");
    m_agency->setInputMethodHints(Qt::ImhDigitsOnly);
    bankForm->addRow(QStringLiteral("Agencia"), m_agency);
    bankForm->addRow(m_errors[4]);
    addBankField(m_account, "account", QStringLiteral("Ex: 12345-6"), 5, "accountError");
    m_account->setInputMethodHints(Qt::ImhDigitsOnly);
    bankForm->addRow(QStringLiteral("Conta"), m_account);
    bankForm->addRow(m_errors[5]);
    m_accountType = new QComboBox(m_bankBox);
    m_accountType->setObjectName(QStringLiteral("accountType"));
    m_accountType->addItems({QStringLiteral("Corrente"), QStringLiteral("Poupanca")});
    bankForm->addRow(QStringLiteral("Tipo de conta"), m_accountType);
    layout->addWidget(m_bankBox);

}

// The PIX key with its notes, and the contact.
void PurchasePixKeyDialog::buildKeyAndContact(QWidget *content, QVBoxLayout *layout) {
    // The key rows share a box that is hidden for a bank account. The contact below stays outside
    // it because it is asked for with either form of payment.
    m_keyBox = new QWidget(content);
    auto *keyForm = new QFormLayout(m_keyBox);
    keyForm->setContentsMargins(0, 0, 0, 0);
    m_autoFillNote = noteLabel(m_keyBox, "autoFillNote", PixKeyFormTexts::kPreenchidaAuto);
    keyForm->addRow(m_autoFillNote);
    m_key = new QLineEdit(m_keyBox);
    m_key->setObjectName(QStringLiteral("key"));
    keyForm->addRow(QStringLiteral("Chave PIX"), m_key);
    m_keyCaption = noteLabel(m_keyBox, "keyCaption", PixKeyFormTexts::kPreenchidaDoCadastro);
    keyForm->addRow(m_keyCaption);
    m_errors[1] = errorLabel(m_keyBox, "keyError");
    keyForm->addRow(m_errors[1]);
    layout->addWidget(m_keyBox);

    auto *contactForm = new QFormLayout;
    m_contact = new QLineEdit(content);
    m_contact->setObjectName(QStringLiteral("contact"));
    m_contact->setPlaceholderText(kPhoneHint);
    m_contact->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    contactForm->addRow(QStringLiteral("Contato WhatsApp ou celular (obrigatorio)"), m_contact);
    m_errors[6] = errorLabel(content, "contactError");
    contactForm->addRow(m_errors[6]);
    layout->addLayout(contactForm);
}

void PurchasePixKeyDialog::attachMasks() {
    // Typing masks: what is typed or pasted is cleaned, cut to the field's
    // length and masked; the texts the dialog writes itself are left alone.
    const auto mask = [this](QLineEdit *field, std::function<std::optional<PaymentMaskFormatter>()> pick) {
        // The formatter is picked at each edit, not when the mask is attached, because the key
        // type and the document kind can change while the dialog is open. No formatter means the
        // text is taken as typed.
        TextInputFormatting::attach(field, [this, pick = std::move(pick)](const TextEditingValue &oldValue,
                                                                          const TextEditingValue &newValue) {
            if (m_drawing) return newValue;
            const std::optional<PaymentMaskFormatter> formatter = pick();
            return formatter ? formatter->formatEditUpdate(oldValue, newValue) : newValue;
        });
    };
    mask(m_key, [this]() -> std::optional<PaymentMaskFormatter> {
        const PixKeyConfig config = pixKeyConfig(m_form.type);
        if (!config.mask || m_form.type == pix_type_label::aleatoria) return std::nullopt;
        return PaymentMaskFormatter(config.mask, config.maxLength, config.lettersAllowed);
    });
    mask(m_contact, [] { return std::optional(PaymentMaskFormatter(&applyPhoneMask, 11, false)); });
    // The limit counts characters without punctuation: a CNPJ such as 12.ABC.345/01DE-35 has 14
    // and may hold letters, a CPF such as 123.456.789-00 has 11 digits.
    mask(m_document, [this] {
        return m_form.documentKind == u"CNPJ" ? std::optional(PaymentMaskFormatter(&applyCnpjMask, 14, true))
                                              : std::optional(PaymentMaskFormatter(&applyCpfMask, 11, false));
    });
    mask(m_agency, [] { return std::optional(PaymentMaskFormatter(&applyAgencyMask, 5, false)); });
    mask(m_account, [] { return std::optional(PaymentMaskFormatter(&applyAccountMask, 13, false)); });

    // textEdited is not emitted by setText, so the texts written by redraw do not reach
    // fieldEdited and cannot wipe the errors that validation has just set.
    for (QLineEdit *field : {m_name, m_key, m_contact, m_document, m_bank, m_agency, m_account}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] { fieldEdited(field); });
    }
}

void PurchasePixKeyDialog::connectControls(QPushButton *cancel, QPushButton *ok, QPushButton *pix, QPushButton *bank) {
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &PurchasePixKeyDialog::confirm);
    // The order is the same in the handlers that redraw: read the fields, change the form, draw.
    // Without the first step the redraw would put back the older texts held in the form and lose
    // what was typed.
    connect(pix, &QPushButton::clicked, this, [this] {
        readFields();
        m_form.choosePix();
        redraw();
    });
    connect(bank, &QPushButton::clicked, this, [this] {
        readFields();
        m_form.chooseBankAccount();
        redraw();
    });
    // activated fires for a choice by the user only, so filling the combo in redraw does not come
    // back here as a new choice.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        readFields();
        m_form.chooseKeyType(m_type->itemText(index));
        redraw();
    });
    connect(m_documentKind, &QComboBox::activated, this, [this](int index) {
        readFields();
        m_form.chooseDocumentKind(m_documentKind->itemText(index));
        redraw();
    });
    // No redraw is needed: the combo already shows the choice and no other widget is drawn from
    // the account type.
    connect(m_accountType, &QComboBox::activated, this,
            [this](int index) { m_form.accountType = m_accountType->itemText(index); });
    connect(m_banks, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The text is copied now because the item is deleted when the list is cleared. The timer
        // has the dialog as context, so it does not run if the dialog is destroyed first.
        const QString chosen = item->text();
        // Once the click is done with the list it is about to empty.
        QTimer::singleShot(0, this, [this, chosen] {
            readFields();
            m_form.chooseBank(chosen);
            redraw();
        });
    });
}

// A dialog shown again after closing accepts late answers again, but the banks are requested on
// the first show only.
void PurchasePixKeyDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    m_closed = false;
    if (m_firstShown) return;
    m_firstShown = true;
    spawn(loadPixKeyDialogBanks(QPointer<PurchasePixKeyDialog>(this), m_controller));
}

// accept and reject both end here. The flag is set before the base class emits finished, so a
// lookup or search that ends after closing, while the object still exists, is ignored by the apply
// and finish methods.
void PurchasePixKeyDialog::done(int r) {
    m_closed = true;
    QDialog::done(r);
}

// The key type and the document kind are left out: they change through chooseKeyType and
// chooseDocumentKind, or the payment form buttons, and a plain copy would skip what those calls
// do.
void PurchasePixKeyDialog::readFields() {
    m_form.name = m_name->text();
    m_form.key = m_key->text();
    m_form.contact = m_contact->text();
    m_form.document = m_document->text();
    m_form.bank = m_bank->text();
    m_form.agency = m_agency->text();
    m_form.account = m_account->text();
    m_form.accountType = m_accountType->currentText();
}

// Editing a field clears that field's error and leaves the others standing. Only the bank's text
// is copied into the form at once, because the suggestions are filtered by it; the rest waits for
// readFields.
void PurchasePixKeyDialog::fieldEdited(QLineEdit *field) {
    PixKeyForm::Errors &e = m_form.errors;
    if (field == m_name) e.name.clear();
    if (field == m_key) e.key.clear();
    if (field == m_contact) e.contact.clear();
    if (field == m_document) e.document.clear();
    if (field == m_agency) e.agency.clear();
    if (field == m_account) e.account.clear();
    if (field == m_bank) {
        e.bank.clear();
        m_form.bank = m_bank->text();
        m_form.filterBanks(m_form.bank);
        drawBanks();
    }
    drawErrors();
}

// Writes the form to the widgets and must follow readFields when the user may have typed.
// m_drawing stays set throughout, so the masks let the texts pass unaltered.
void PurchasePixKeyDialog::redraw() {
    m_drawing = true;
    // Comes first because the visibility, hints and key rules below all depend on the type it
    // leaves in the form.
    m_form.settleType();
    const QString &type = m_form.type;
    const bool bankAccount = type == pix_type_label::conta;
    const bool random = type == pix_type_label::aleatoria;
    const bool documentKey = type == pix_type_label::cpf || type == pix_type_label::cnpj;

    m_typeBox->setVisible(!bankAccount);
    {
        // The list is rebuilt since the offered types can differ between drawings. The current
        // type must be among them: a combo that is not editable ignores an unknown text and would
        // stay on its first entry.
        const QSignalBlocker block(m_type);
        m_type->clear();
        m_type->addItems(m_form.offeredTypes());
        m_type->setCurrentText(type);
    }
    m_note->setVisible(m_form.showsNoDocumentNote());
    m_noQrNote->setVisible(bankAccount || random);

    m_bankBox->setVisible(bankAccount);
    {
        const QSignalBlocker block(m_documentKind);
        m_documentKind->setCurrentText(m_form.documentKind);
    }
    const bool cnpjDocument = m_form.documentKind == u"CNPJ";
    m_documentLabel->setText(m_form.documentKind);
    m_document->setPlaceholderText(cnpjDocument ? kCnpjHint : kCpfHint);
    m_document->setInputMethodHints(cnpjDocument ? pixKeyboardHints(PixKeyboard::text)
                                                 : pixKeyboardHints(PixKeyboard::numeric));
    {
        const QSignalBlocker block(m_accountType);
        m_accountType->setCurrentText(m_form.accountType);
    }

    // The random key is typed as it is (its real UUID); it has no mask.
    m_keyBox->setVisible(!bankAccount);
    const PixKeyConfig config = pixKeyConfig(type);
    m_key->setPlaceholderText(random ? kRandomKeyHint : config.hint);
    m_key->setInputMethodHints(random ? Qt::ImhNoPredictiveText : pixKeyboardHints(config.keyboard));
    // For a CPF or CNPJ key the field only displays what the form holds; the user cannot type over
    // it, and the caption below says where it comes from.
    m_key->setReadOnly(documentKey);
    m_keyCaption->setVisible(documentKey);
    // One digit in the document is enough for the automatic fill note. With an empty document the
    // caption still appears but the note does not.
    bool documentDigits = false;
    for (const QChar c : m_form.document) documentDigits = documentDigits || c.isDigit();
    m_autoFillNote->setVisible(documentKey && documentDigits);

    setTextIfChanged(m_name, m_form.name);
    setTextIfChanged(m_key, m_form.key);
    setTextIfChanged(m_contact, m_form.contact);
    setTextIfChanged(m_document, m_form.document);
    setTextIfChanged(m_bank, m_form.bank);
    setTextIfChanged(m_agency, m_form.agency);
    setTextIfChanged(m_account, m_form.account);
    drawBanks();
    drawErrors();
    // Must stay after the last setText and be reached on every path; an early return above would
    // leave the typing masks switched off.
    m_drawing = false;
}

// Makes the scroll area as tall as its content, within limits. With 768 pixels available the cap
// is 628: content of 400 gets 400, content of 700 gets 628 and scrolls. On a very low screen the
// limit does not drop under 240.
void PurchasePixKeyDialog::fitContent() {
    if (!m_scroll || !m_content) return;
    // Labels may just have been shown or hidden; activating the layout brings the size hint up to
    // date before it is read.
    m_content->layout()->activate();
    const QScreen *shown = screen();
    // What the title, the buttons and the margins need besides the content.
    const int cap = shown ? shown->availableGeometry().height() - 140 : 600;
    m_scroll->setMinimumHeight(qMin(m_content->sizeHint().height(), qMax(240, cap)));
}

// Draws the suggestions alone, so typing in the bank field does not trigger a full redraw. They
// show only for a bank account and only when there is something to offer.
void PurchasePixKeyDialog::drawBanks() {
    m_banks->clear();
    m_banks->addItems(m_form.shownBanks);
    m_banks->setVisible(m_form.type == pix_type_label::conta && !m_form.shownBanks.isEmpty());
    fitContent();
}

void PurchasePixKeyDialog::drawErrors() {
    // The order must match the slots given to m_errors while building: the contact is last, and
    // the key comes before the document. A swap would put a message under the wrong field.
    const QString *texts[7] = {&m_form.errors.name,   &m_form.errors.key,    &m_form.errors.document,
                               &m_form.errors.bank,   &m_form.errors.agency, &m_form.errors.account,
                               &m_form.errors.contact};
    for (int i = 0; i < 7; ++i) {
        m_errors[i]->setText(*texts[i]);
        m_errors[i]->setVisible(!texts[i]->isEmpty());
    }
    fitContent();
}

// The banks arrive while the user may be typing, so the form first takes the current texts. Only
// the suggestions are drawn afterwards, which leaves the fields and the caret untouched.
void PurchasePixKeyDialog::applyBanks(QStringList banks) {
    if (m_closed) return;
    readFields();
    m_form.setBanks(std::move(banks));
    drawBanks();
}

// One search at a time, and none while a confirmation is running, since its choice would change
// the form under the record being checked.
void PurchasePixKeyDialog::openSavedSearch() {
    if (!searchSaved || m_searching || m_confirming) return;
    readFields();
    m_searching = true;
    const QString mode = m_form.type == pix_type_label::conta ? QStringLiteral("banco") : QStringLiteral("pix");
    spawn(runPixKeySavedSearch(QPointer<PurchasePixKeyDialog>(this), searchSaved, mode));
}

void PurchasePixKeyDialog::finishSavedSearch(std::optional<PixInfo> chosen) {
    // Cleared before the early return, so a cancelled search leaves the button usable. The fields
    // are then read again because whatever takeSaved leaves alone should keep its latest text.
    m_searching = false;
    if (!chosen || m_closed) return;
    readFields();
    m_form.takeSaved(*chosen);
    redraw();
}

// The redraw runs for valid and invalid input alike, so old errors vanish and new ones appear.
// m_confirming turns away a second press while the lookup is pending.
void PurchasePixKeyDialog::confirm() {
    if (m_confirming || m_closed) return;
    readFields();
    const bool valid = m_form.validate();
    redraw();
    if (!valid) return;
    // The record is fixed here, after validation. Edits made during the lookup do not reach the
    // result, which finishConfirm takes from this copy.
    m_checked = m_form.confirmedRecord();
    if (!m_form.needsDuplicateLookup() || !m_controller) {
        finishConfirm(std::nullopt);
        return;
    }
    m_confirming = true;
    spawn(runPixKeyConfirmation(QPointer<PurchasePixKeyDialog>(this), m_controller, m_form));
}

// Three outcomes: a holder is found and the user is asked, a holder is found with no way to ask
// and the key is refused, or none is found and the dialog accepts. While the question is open
// m_confirming stays set.
void PurchasePixKeyDialog::finishConfirm(std::optional<PixInfo> found) {
    if (m_closed) return;
    if (found && askUseSaved) {
        m_confirming = true;
        spawn(runPixKeyAskUseSaved(QPointer<PurchasePixKeyDialog>(this), askUseSaved, *found));
        return;
    }
    if (found) {
        finishAskUseSaved(*found, false);
        return;
    }
    m_confirming = false;
    // m_result is set before accept because accept emits finished, which wakes showPixInfoDialog
    // to read it. The form's record serves when no checked one was kept.
    m_result = m_checked ? *m_checked : m_form.confirmedRecord();
    accept();
}

// With yes, the saved payee replaces everything typed. With no, the dialog stays open with an
// error on the key, and clearing m_confirming lets the user change it and confirm again.
void PurchasePixKeyDialog::finishAskUseSaved(PixInfo found, bool use) {
    m_confirming = false;
    if (m_closed) return;
    if (use) {
        m_result = std::move(found);
        accept();
        return;
    }
    readFields();
    m_form.errors.key = PixKeyFormTexts::kJaCadastradaRecusada;
    drawErrors();
}

// Opens the dialog without blocking the event loop and waits until it ends. A cancelled dialog and
// one destroyed along with its host both answer nothing.
QCoro::Task<std::optional<PixInfo>> showPixInfoDialog(QWidget *context, QPointer<SalesController> controller,
                                                      PixInfo info, bool compact) {
    QWidget *host = dialogHost(context, true);
    QPointer<PurchasePixKeyDialog> dialog = new PurchasePixKeyDialog(controller, info, compact, host);
    auto watcher = std::make_unique<RouteEndWatcher>();
    // Connected before open so that no end is missed. Watching destroyed as well as finished
    // matters: if the host is deleted with the dialog open, finished may not come and the wait
    // would hang.
    QObject::connect(dialog, &QDialog::finished, watcher.get(), &RouteEndWatcher::fire);
    QObject::connect(dialog, &QObject::destroyed, watcher.get(), &RouteEndWatcher::fire);
    dialog->open();
    co_await qCoro(watcher.get(), &RouteEndWatcher::ended);
    std::optional<PixInfo> result;
    if (dialog) {
        result = dialog->result();
        dialog->hide();
        // Deleted later rather than at once, because this coroutine may be resumed from within the
        // dialog's own finished signal.
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace qv
