/*
 * Edits a payee's payment destination in a modal dialog, with m_form holding the state and the
 * widgets mirroring it. Handlers that change the form first call readFields(), then alter m_form,
 * then call redraw(), which writes everything back; skipping the first step would lose typed text.
 * confirm() validates and, when needed, starts an awaited search for the same key under another
 * payee. finishConfirm() receives the answer and either accepts the dialog with m_result set or
 * leaves it open with an error on the key.
 */
#include "presentation/features/sales/purchase/finalize/purchase_pix_key_dialog.h"

#include "presentation/features/sales/purchase/finalize/purchase_pix_lookups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Parameters are taken by value so that they live in the coroutine frame across the wait. The
// dialog is held weakly: if it was destroyed before the answer came, the answer is dropped.
QCoro::Task<> runPixKeyConfirmation(QPointer<PurchasePixKeyDialog> dialog, QPointer<SalesController> controller,
                                    PixKeyForm form) {
    auto looking = findPixKeyHeldByAnotherPayee(controller, form);
    std::optional<PixInfo> found = co_await std::move(looking);
    if (!dialog) co_return;
    dialog->finishConfirm(std::move(found));
}

// Starts hidden; redraw() shows the label only while its message is not empty.
QLabel *errorLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: #c62828; font-size: 12px;"));
    label->hide();
    return label;
}

}  // namespace

PurchasePixKeyDialog::PurchasePixKeyDialog(QPointer<SalesController> controller, const PixInfo &opening, bool compact,
                                           QWidget *parent)
    : QDialog(parent), m_controller(controller), m_form(opening, compact) {
    setObjectName(QStringLiteral("purchasePixKeyDialog"));
    setModal(true);
    setWindowTitle(m_form.title());
    setMinimumWidth(compact ? 460 : 620);
    // Set as a replaceable function so the question can be answered without a message box. "No" is
    // the default button, so pressing Enter does not take the saved record.
    askUseSaved = [this](const PixInfo &found) {
        const auto answer = QMessageBox::question(
            this, PixKeyFormTexts::kJaCadastradaTitulo,
            QStringLiteral("A chave PIX já existe para ") + found.name + QStringLiteral(". Deseja usar os dados salvos?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::Yes;
    };

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_form.title(), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);

    auto *fields = new QFormLayout;
    m_name = new QLineEdit(m_form.name, this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("Ex: Maria Aparecida Souza"));
    fields->addRow(QStringLiteral("Nome completo"), m_name);
    // The index ties each label to its message: 0 name, 1 key, 2 document, 3 bank, 4 agency, 5
    // account, 6 contact. The table in redraw() must keep the same order.
    m_errors[0] = errorLabel(this, "nameError");
    fields->addRow(m_errors[0]);
    layout->addLayout(fields);

    auto *forms = new QHBoxLayout;
    forms->addWidget(new QLabel(QStringLiteral("Forma de pagamento:"), this));
    auto *pix = new QPushButton(QStringLiteral("PIX"), this);
    pix->setObjectName(QStringLiteral("formPix"));
    auto *bank = new QPushButton(QStringLiteral("Conta bancaria"), this);
    bank->setObjectName(QStringLiteral("formBank"));
    forms->addWidget(pix);
    forms->addWidget(bank);
    layout->addLayout(forms);

    // The key box and the bank box both exist all the time; redraw() shows one of them according
    // to the form's type.
    m_keyBox = new QWidget(this);
    auto *keyForm = new QFormLayout(m_keyBox);
    m_type = new QComboBox(m_keyBox);
    m_type->setObjectName(QStringLiteral("keyType"));
    keyForm->addRow(QStringLiteral("Tipo de chave PIX"), m_type);
    m_note = new QLabel(m_keyBox);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    keyForm->addRow(m_note);
    m_key = new QLineEdit(m_form.key, m_keyBox);
    m_key->setObjectName(QStringLiteral("key"));
    keyForm->addRow(QStringLiteral("Chave PIX"), m_key);
    m_errors[1] = errorLabel(m_keyBox, "keyError");
    keyForm->addRow(m_errors[1]);
    layout->addWidget(m_keyBox);

    m_bankBox = new QWidget(this);
    auto *bankForm = new QFormLayout(m_bankBox);
    // Takes the member pointer by reference so that it can store the new field in it, and places
    // the matching error label in the row below.
    const auto addBankField = [&](QLineEdit *&edit, const QString &text, const char *name, const QString &label,
                                  const QString &hint, int errorIndex, const char *errorName) {
        edit = new QLineEdit(text, m_bankBox);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(hint);
        bankForm->addRow(label, edit);
        m_errors[errorIndex] = errorLabel(m_bankBox, errorName);
        bankForm->addRow(m_errors[errorIndex]);
    };
    addBankField(m_document, m_form.document, "document", m_form.documentKind, QStringLiteral("123.456.789-00"), 2,
                 "documentError");
    addBankField(m_bank, m_form.bank, "bank", QStringLiteral("Banco"), QStringLiteral("Ex: Banco do Brasil"), 3,
                 "bankError");
    addBankField(m_agency, m_form.agency, "agency", QStringLiteral("Agencia"), QStringLiteral("Ex: 1234-5"), 4,
                 "agencyError");
    addBankField(m_account, m_form.account, "account", QStringLiteral("Conta"), QStringLiteral("Ex: 12345-6"), 5,
                 "accountError");
    layout->addWidget(m_bankBox);

    auto *contactForm = new QFormLayout;
    m_contact = new QLineEdit(m_form.contact, this);
    m_contact->setObjectName(QStringLiteral("contact"));
    m_contact->setPlaceholderText(QStringLiteral("(11) 9 8765-4321"));
    contactForm->addRow(QStringLiteral("Contato WhatsApp ou celular (obrigatorio)"), m_contact);
    m_errors[6] = errorLabel(this, "contactError");
    contactForm->addRow(m_errors[6]);
    layout->addLayout(contactForm);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *ok = new QPushButton(m_form.confirmLabel(), this);
    ok->setObjectName(QStringLiteral("confirm"));
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(ok);
    layout->addLayout(actions);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &PurchasePixKeyDialog::confirm);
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
    // The activated signal comes only from a user's choice, not from changes made in code, so
    // refilling the list in redraw() does not call this handler again.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        readFields();
        m_form.chooseKeyType(m_type->itemText(index));
        redraw();
    });
    // Brings visibility, the type list and the errors in line with the opening record before the
    // dialog is first shown.
    redraw();
}

// Copies the fields of both boxes, including the hidden one. The type is not read here, since it
// changes only through the form's own calls.
void PurchasePixKeyDialog::readFields() {
    m_form.name = m_name->text();
    m_form.key = m_key->text();
    m_form.contact = m_contact->text();
    m_form.document = m_document->text();
    m_form.bank = m_bank->text();
    m_form.agency = m_agency->text();
    m_form.account = m_account->text();
}

void PurchasePixKeyDialog::redraw() {
    // Must come first, because the visible box, the selected type and the read-only state below
    // all depend on the type.
    m_form.settleType();
    const bool bankAccount = m_form.type == pix_type_label::conta;
    m_keyBox->setVisible(!bankAccount);
    m_bankBox->setVisible(bankAccount);
    const QSignalBlocker block(m_type);
    m_type->clear();
    m_type->addItems(m_form.offeredTypes());
    m_type->setCurrentText(m_form.type);
    // For the CPF and CNPJ types the key cannot be typed; the field shows what the form holds.
    const bool document = m_form.type == pix_type_label::cpf || m_form.type == pix_type_label::cnpj;
    m_key->setReadOnly(document);
    m_note->setText(m_form.showsNoDocumentNote() ? PixKeyFormTexts::kSemDocumento : QString());
    m_note->setVisible(!m_note->text().isEmpty());
    m_name->setText(m_form.name);
    m_key->setText(m_form.key);
    m_contact->setText(m_form.contact);
    m_document->setText(m_form.document);
    m_bank->setText(m_form.bank);
    m_agency->setText(m_form.agency);
    m_account->setText(m_form.account);
    // Pointers in the order of m_errors. For example, an agency message is entry 4 and appears in
    // the label created with index 4.
    const QString *texts[7] = {&m_form.errors.name,   &m_form.errors.key,     &m_form.errors.document,
                               &m_form.errors.bank,   &m_form.errors.agency,  &m_form.errors.account,
                               &m_form.errors.contact};
    for (int i = 0; i < 7; ++i) {
        m_errors[i]->setText(*texts[i]);
        m_errors[i]->setVisible(!texts[i]->isEmpty());
    }
}

// A second press while a lookup is running is ignored. The redraw after validation shows new
// messages and clears those that no longer apply, whether or not the form is valid.
void PurchasePixKeyDialog::confirm() {
    if (m_confirming) return;
    readFields();
    const bool valid = m_form.validate();
    redraw();
    if (!valid) return;
    // Without a need for the lookup, or once the controller is gone, the form is confirmed as if
    // no other payee had the key.
    if (!m_form.needsDuplicateLookup() || !m_controller) {
        finishConfirm(std::nullopt);
        return;
    }
    // Set before the call because a QCoro task starts running at once: if the answer is ready
    // without a wait, finishConfirm() clears the flag before the call returns, and setting it
    // afterwards would block later confirmations.
    m_confirming = true;
    // The form is copied, so the lookup works on the values that were validated even if the
    // operator changes the dialog meanwhile.
    runPixKeyConfirmation(QPointer<PurchasePixKeyDialog>(this), m_controller, m_form);
}

// Ends a confirmation in one of three ways: nothing found accepts the form's own record, a found
// record that the operator takes becomes the result, and a declined one keeps the dialog open with
// a key error. An empty askUseSaved counts as declining.
void PurchasePixKeyDialog::finishConfirm(std::optional<PixInfo> found) {
    m_confirming = false;
    if (found) {
        if (askUseSaved && askUseSaved(*found)) {
            // The result is stored before accept(), since accepting emits signals whose receivers
            // may read it straight away.
            m_result = found;
            accept();
            return;
        }
        m_form.errors.key = PixKeyFormTexts::kJaCadastradaRecusada;
        redraw();
        return;
    }
    m_result = m_form.confirmedRecord();
    accept();
}

}  // namespace qv
