/*
 * Opens the form that creates or edits a client, writes the record and hands back the saved name.
 * openClientForm checks the permission, loads the stored record, the payees and the next code, and
 * only then builds the view, so the opening values are settled before the first snapshot. The view
 * sits in a dialog held by an unsaved-changes guard; the Save button and the guard both go through
 * commit. Each coroutine may outlive its widgets, so the code holds them by QPointer and tests it
 * after an await before touching them again.
 */
#include "presentation/features/clients/widgets/client_form_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/state/client_form_record.h"
#include "presentation/features/clients/state/client_payee_rules.h"
#include "presentation/features/clients/widgets/client_payee_picker_dialog.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/access/access_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

namespace {

using CfTexts = ClientFormTexts;

constexpr std::chrono::milliseconds kClientFormSnack{4000};
// Equal numbers with different roles: a host narrower than this, such as 719 pixels, gets the
// stacked layout, while 720 gets the wide one. The next constant caps the width of the wide
// dialog.
constexpr int kClientFormNarrowWidth = 720;
constexpr int kClientFormMaxWidth = 720;
// Used both to write the date field and to read it back. If the two sides differed,
// pickClienteDesde could not parse the field and would start from today.
const QString kClientFormDateFormat = QStringLiteral("yyyy-MM-dd");

// Choices between values made outside the coroutine bodies (GCC 12 destroys
// the temporaries of a conditional expression twice inside one).
std::optional<QString> clientFormTextOrNone(const QString &text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Zero and negative ids mean no payee, so they become an empty value: 42 stays 42, 0 becomes none.
std::optional<qint64> clientFormPayeeOrNone(std::optional<qint64> id) {
    return id && *id > 0 ? id : std::nullopt;
}

// The host may leave resolveAssignedTable unset, and a new client has no table yet; both give an
// empty text.
QString clientFormAssignedTable(const ClientFormHost &form, const std::optional<ContactSummary> &existing) {
    return existing && form.resolveAssignedTable ? form.resolveAssignedTable(*existing) : QString();
}

// Any field name other than the first two lands on the date field, so a new refusal in the
// validation needs its own branch here.
FormTextField *clientFormRefusedField(const QString &field, FormTextField *nome, FormTextField *codigo, FormTextField *data) {
    if (field == QStringLiteral("nome")) {
        return nome;
    }
    return field == QStringLiteral("codigo") ? codigo : data;
}

const QString &clientFormSavedMessage(bool edit) { return edit ? ClientFormTexts::kAtualizado : ClientFormTexts::kCriado; }

QString clientFormGenderLabel(const QString &value) { return value.isEmpty() ? CfTexts::kNaoInformar : value; }

// Turns the stored kind into the text shown; clientFormKindValue goes the other way. A kind that
// is neither of the two passes through unchanged in both directions, so it is not lost by being
// shown. Change the two functions together.
QString clientFormKindLabel(const QString &value) {
    if (value == CfTexts::kTipoCliente) {
        return CfTexts::kCliente;
    }
    if (value == CfTexts::kTipoFornecedor) {
        return CfTexts::kFornecedor;
    }
    return value;
}

QString clientFormKindValue(const QString &label) {
    if (label == CfTexts::kCliente) {
        return CfTexts::kTipoCliente;
    }
    if (label == CfTexts::kFornecedor) {
        return CfTexts::kTipoFornecedor;
    }
    return label;
}

QLabel *clientFormSection(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.05);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Puts a text in a field without it going through the field's mask: stored
// documents and phones show as stored until the person edits them.
void clientFormSetUnformatted(QLineEdit *field, const QString &text) {
    // Blocking also silences every other listener of the field for this one change. The former
    // state is put back instead of a plain false, so a field that was already blocked stays
    // blocked.
    const bool blocked = field->blockSignals(true);
    field->setText(text);
    field->blockSignals(blocked);
}

// Everything the form knows when it opens.
struct ClientFormSetup {
    ClientFormHost host;
    std::optional<ContactSummary> existing;
    SalesLocalDataSource dataSource;
    // May be null; choosing a picture then does nothing.
    std::shared_ptr<ArquivoPlataforma> files;
    QMap<QString, QString> stored;  // the record read for an edit
    // Whether "Salvar" may write: false when an edit could not read the whole
    // stored record of this client.
    bool canSave = true;
    client_form::Opening opening;
    // Read once at the opening and used to name the chosen payee in the label.
    QList<QJsonObject> payeeOptions;
    // Decided once from the host's width. Resizing the window later does not rearrange the form.
    bool narrow = false;
    bool codeMissing = false;  // the next code could not be had
};

// The form's fields and its save. The values are read from the fields on
// every snapshot and save; the flags and choices the fields cannot hold live
// here.
class ClientFormView : public QWidget {
public:
    explicit ClientFormView(ClientFormSetup setup);

    bool isEdit() const { return m_setup.existing.has_value(); }
    ClientFormValues values() const;
    bool dirty() const;
    QString resultText() const { return values().nome.trimmed(); }
    void takeInitialSnapshot() { m_initialSnapshot = client_form::snapshot(values()); }

    // Validates and writes the record, then the table assignment; true when
    // the record was saved.
    QCoro::Task<bool> commit();
    // "Salvar": commit, then close the form with its result.
    QCoro::Task<> saveAndClose();

    // Returns a copy of the list. The view keeps its own pointers to the same buttons, because
    // setSaving has to update them while they sit in the dialog.
    QList<QWidget *> takeActions() { return m_actions; }

private:
    void buildFields();
    void applyOpening();
    void renderCode();
    void renderPayee();
    void setSaving(bool saving);
    QCoro::Task<> resolveNextCode();
    QCoro::Task<> pickClienteDesde();
    QCoro::Task<> pickImage();
    QCoro::Task<> pickPayee();

    ClientFormSetup m_setup;
    // Made once per form, not per attempt. A second try after a failed save sends the same key, so
    // the two can be recognised as one request.
    QString m_idempotencyKey = IdempotencyKey::create();

    FormTextField *m_nome = nullptr;
    FormTextField *m_apelido = nullptr;
    FormTextField *m_codigo = nullptr;
    QToolButton *m_codigoButton = nullptr;
    QCheckBox *m_autoCodigoBox = nullptr;
    FormDropdownField *m_tipoField = nullptr;
    FormDropdownField *m_tabelaField = nullptr;
    FormTextField *m_documento = nullptr;
    FormDropdownField *m_generoField = nullptr;
    FormTextField *m_clienteDesde = nullptr;
    FormTextField *m_telefone = nullptr;
    QLabel *m_payeeLabel = nullptr;
    FormTextField *m_imagem = nullptr;
    QList<QWidget *> m_actions;

    // Empty means that no payee is chosen.
    std::optional<qint64> m_pagamentoId;
    QString m_tabela;
    // Holds the value, not the label: empty stands for the choice shown as kNaoInformar.
    QString m_genero;
    QString m_tipo;
    bool m_autoCodigo = false;
    bool m_codeLoading = false;
    // Blocks a second commit while one is waiting for its write.
    bool m_saving = false;
    // Set after a successful save and not cleared again; from then on dirty answers false.
    bool m_saved = false;
    QString m_initialSnapshot;
};

// The buttons' callbacks hold the view weakly because they may run when it is gone. The fields
// must exist before the opening values are written into them, so buildFields comes before
// applyOpening.
ClientFormView::ClientFormView(ClientFormSetup setup) : m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("clientForm"));
    const QPointer<ClientFormView> self(this);
    // The guard is looked up at click time, since it is created only after this constructor has
    // run. The search climbs through the parents, because the scroll body and the dialog lie
    // between the view and the guard. With no guard around it the dialog is closed directly.
    const std::function<void()> onCancel = [self] {
        if (!self) {
            return;
        }
        if (auto *scope = qobject_cast<QuarvUnsavedPopScope *>(self->parentWidget())) {
            spawn(scope->maybeLeave());
            return;
        }
        for (QWidget *w = self->parentWidget(); w; w = w->parentWidget()) {
            if (auto *scope = qobject_cast<QuarvUnsavedPopScope *>(w)) {
                spawn(scope->maybeLeave());
                return;
            }
        }
        closeQuarvDialog(self);
    };
    const std::function<void()> onSave = [self] {
        if (self) {
            spawn(self->saveAndClose());
        }
    };
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = CfTexts::kSalvar;
    m_actions = quarvFormCancelSaveActions(onCancel, onSave, buttons);
    // The names rely on the order of the list: cancel first, save last.
    if (!m_actions.isEmpty()) {
        m_actions.first()->setObjectName(QStringLiteral("clientFormCancel"));
        m_actions.last()->setObjectName(QStringLiteral("clientFormSave"));
    }
    buildFields();
    applyOpening();
}

void ClientFormView::buildFields() {
    const bool narrow = m_setup.narrow;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(narrow ? 6 : 10);
    // Places widgets side by side in the wide layout and one below the other in the narrow one,
    // where the stretch has no meaning. For the code row the factors 3 and 2 give the code about
    // three fifths of the width.
    const auto row = [column, narrow](QList<QPair<QWidget *, int>> parts) {
        if (narrow) {
            for (const auto &[widget, stretch] : parts) {
                Q_UNUSED(stretch);
                column->addWidget(widget);
            }
            return;
        }
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        for (const auto &[widget, stretch] : parts) {
            line->addWidget(widget, stretch);
        }
        column->addLayout(line);
    };

    column->addWidget(clientFormSection(CfTexts::kIdentificacao, this));
    m_nome = new FormTextField({.label = CfTexts::kNome}, this);
    m_nome->setObjectName(QStringLiteral("clientFormNome"));
    column->addWidget(m_nome);
    m_apelido = new FormTextField({.label = CfTexts::kApelido}, this);
    m_apelido->setObjectName(QStringLiteral("clientFormApelido"));
    column->addWidget(m_apelido);
    connect(m_nome->lineEdit(), &QLineEdit::returnPressed, m_apelido->lineEdit(),
            [this] { m_apelido->lineEdit()->setFocus(Qt::TabFocusReason); });
    // m_codigo is still null when this connection is made. The lambda reads it through this when
    // Enter is pressed, by which time it has been created.
    connect(m_apelido->lineEdit(), &QLineEdit::returnPressed, m_apelido->lineEdit(),
            [this] { m_codigo->lineEdit()->setFocus(Qt::TabFocusReason); });

    column->addWidget(clientFormSection(CfTexts::kCodigoClassificacao, this));
    auto *codeBox = new QWidget(this);
    auto *codeLine = new QHBoxLayout(codeBox);
    codeLine->setContentsMargins(0, 0, 0, 0);
    m_codigo = new FormTextField({.label = CfTexts::kCodigo}, codeBox);
    m_codigo->setObjectName(QStringLiteral("clientFormCodigo"));
    codeLine->addWidget(m_codigo, 1);
    m_codigoButton = new QToolButton(codeBox);
    m_codigoButton->setObjectName(QStringLiteral("clientFormProximoCodigo"));
    m_codigoButton->setToolTip(CfTexts::kGerarProximo);
    m_codigoButton->setAccessibleName(CfTexts::kGerarProximo);
    codeLine->addWidget(m_codigoButton, 0, Qt::AlignBottom);
    m_autoCodigoBox = new QCheckBox(CfTexts::kGerarAutomatico, this);
    m_autoCodigoBox->setObjectName(QStringLiteral("clientFormAutoCodigo"));
    row({{codeBox, 3}, {m_autoCodigoBox, 2}});
    connect(m_codigoButton, &QToolButton::clicked, this, [this] { spawn(resolveNextCode()); });
    // Listens to clicked and not to toggled: renderCode calls setChecked, which emits toggled but
    // not clicked, so drawing the state cannot start another request for a code.
    connect(m_autoCodigoBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            m_autoCodigo = true;
            renderCode();
            spawn(resolveNextCode());
            return;
        }
        m_autoCodigo = false;
        // Leaving the automatic mode keeps the code as a starting point for typing. Only a field
        // holding nothing but spaces is emptied.
        if (m_codigo->text().trimmed().isEmpty()) {
            m_codigo->setText(QString());
        }
        renderCode();
    });

    m_tipoField = new FormDropdownField(CfTexts::kTipo, this);
    m_tipoField->setObjectName(QStringLiteral("clientFormTipo"));
    column->addWidget(m_tipoField);
    connect(m_tipoField, &FormDropdownField::chosen, this, [this](const QString &label) { m_tipo = clientFormKindValue(label); });
    m_tabelaField = new FormDropdownField(CfTexts::kTabela, this);
    m_tabelaField->setObjectName(QStringLiteral("clientFormTabela"));
    column->addWidget(m_tabelaField);
    connect(m_tabelaField, &FormDropdownField::chosen, this, [this](const QString &name) {
        // A blank choice is ignored and the former table stays selected.
        if (!name.trimmed().isEmpty()) {
            m_tabela = name;
        }
    });

    column->addWidget(clientFormSection(CfTexts::kDocumentoContato, this));
    m_documento = new FormTextField({.label = CfTexts::kDocumento, .hint = CfTexts::kDocumentoHint,
                                     .inputHints = Qt::ImhUppercaseOnly},
                                    this);
    m_documento->setObjectName(QStringLiteral("clientFormDocumento"));
    column->addWidget(m_documento);
    // The mask works on what is typed from here on; applyOpening goes around it for stored values.
    TextInputFormatting::attach(m_documento->lineEdit(),
                                TextInputFormatting::Formatter(&client_form::cpfCnpjFormatEditUpdate));

    m_generoField = new FormDropdownField(CfTexts::kGenero, this);
    m_generoField->setObjectName(QStringLiteral("clientFormGenero"));
    connect(m_generoField, &FormDropdownField::chosen, this, [this](const QString &label) {
        m_genero = label == CfTexts::kNaoInformar ? QString() : label;
    });
    auto *dateBox = new QWidget(this);
    auto *dateLine = new QHBoxLayout(dateBox);
    dateLine->setContentsMargins(0, 0, 0, 0);
    m_clienteDesde = new FormTextField({.label = CfTexts::kClienteDesde}, dateBox);
    m_clienteDesde->setObjectName(QStringLiteral("clientFormClienteDesde"));
    // The person sets the date only through the picker, so no other format can be typed in.
    m_clienteDesde->lineEdit()->setReadOnly(true);
    dateLine->addWidget(m_clienteDesde, 1);
    auto *dateButton = new QToolButton(dateBox);
    dateButton->setObjectName(QStringLiteral("clientFormEscolherData"));
    dateButton->setText(QStringLiteral("📅"));
    dateButton->setToolTip(CfTexts::kEscolherData);
    dateButton->setAccessibleName(CfTexts::kEscolherData);
    dateLine->addWidget(dateButton, 0, Qt::AlignBottom);
    connect(dateButton, &QToolButton::clicked, this, [this] { spawn(pickClienteDesde()); });
    row({{m_generoField, 1}, {dateBox, 1}});

    m_telefone = new FormTextField({.label = CfTexts::kTelefone, .inputHints = Qt::ImhDialableCharactersOnly}, this);
    m_telefone->setObjectName(QStringLiteral("clientFormTelefone"));
    column->addWidget(m_telefone);
    TextInputFormatting::attach(m_telefone->lineEdit(),
                                TextInputFormatting::Formatter(&client_form::phoneFormatEditUpdate));

    column->addWidget(clientFormSection(CfTexts::kPagamentoFoto, this));
    auto *payeeBox = new QWidget(this);
    auto *payeeColumn = new QVBoxLayout(payeeBox);
    payeeColumn->setContentsMargins(0, 0, 0, 0);
    payeeColumn->setSpacing(2);
    payeeColumn->addWidget(new QLabel(CfTexts::kPagamento, payeeBox));
    m_payeeLabel = new QLabel(payeeBox);
    m_payeeLabel->setObjectName(QStringLiteral("clientFormPagamento"));
    // Keeps markup characters in a payee's name visible as they are instead of letting the label
    // interpret them as rich text.
    m_payeeLabel->setTextFormat(Qt::PlainText);
    m_payeeLabel->setWordWrap(narrow);
    payeeColumn->addWidget(m_payeeLabel);
    auto *payeeButton = new QPushButton(narrow ? CfTexts::kSelecionarPagamento : CfTexts::kSelecionar, this);
    payeeButton->setObjectName(QStringLiteral("clientFormSelecionarPagamento"));
    // Inside a QDialog a push button is an auto-default one, and Enter in a text field could then
    // press it. The picture button is set the same way.
    payeeButton->setAutoDefault(false);
    connect(payeeButton, &QPushButton::clicked, this, [this] { spawn(pickPayee()); });
    row({{payeeBox, 1}, {payeeButton, 0}});

    m_imagem = new FormTextField({.label = CfTexts::kImagem}, this);
    m_imagem->setObjectName(QStringLiteral("clientFormImagem"));
    auto *imageButton = new QPushButton(CfTexts::kSelecionarFoto, this);
    imageButton->setObjectName(QStringLiteral("clientFormSelecionarFoto"));
    imageButton->setAutoDefault(false);
    connect(imageButton, &QPushButton::clicked, this, [this] { spawn(pickImage()); });
    row({{m_imagem, 1}, {imageButton, 0}});
    column->addStretch(1);
}

// Copies the opening values into the fields and into the members that hold the choices. The
// members come first, because the dropdowns and the two render calls read them.
void ClientFormView::applyOpening() {
    const ClientFormValues &v = m_setup.opening.values;
    m_nome->setText(v.nome);
    m_apelido->setText(v.apelido);
    m_codigo->setText(v.codigo);
    clientFormSetUnformatted(m_documento->lineEdit(), v.documento);
    clientFormSetUnformatted(m_telefone->lineEdit(), v.telefone);
    m_clienteDesde->setText(v.clienteDesde);
    m_imagem->setText(v.imagem);
    m_pagamentoId = v.pagamentoId;
    m_tabela = v.tabela;
    m_genero = v.genero;
    m_tipo = v.tipo;
    m_autoCodigo = v.autoCodigo;

    m_tipoField->setOptions({CfTexts::kCliente, CfTexts::kFornecedor}, clientFormKindLabel(m_tipo));
    m_tabelaField->setOptions(m_setup.host.priceTableNames, m_tabela);
    QStringList genders;
    for (const QString &g : m_setup.host.generoOptions) {
        genders.append(clientFormGenderLabel(g));
    }
    // A stored gender missing from the host's options shows as kNaoInformar, yet m_genero keeps
    // the stored value. values() goes on returning it until the person picks something.
    m_generoField->setOptions(genders, m_setup.host.generoOptions.contains(m_genero) ? clientFormGenderLabel(m_genero)
                                                                                      : CfTexts::kNaoInformar);
    if (m_setup.codeMissing) {
        m_codigo->setErrorText(CfTexts::kSemProximoCodigo);
    }
    renderCode();
    renderPayee();
}

// Texts are returned exactly as typed, without trimming; commit and resultText trim where they
// need it.
ClientFormValues ClientFormView::values() const {
    ClientFormValues v;
    v.nome = m_nome->text();
    v.apelido = m_apelido->text();
    v.codigo = m_codigo->text();
    v.documento = m_documento->text();
    v.telefone = m_telefone->text();
    v.clienteDesde = m_clienteDesde->text();
    v.imagem = m_imagem->text();
    v.pagamentoId = m_pagamentoId;
    v.tabela = m_tabela;
    v.genero = m_genero;
    v.tipo = m_tipo;
    v.autoCodigo = m_autoCodigo;
    return v;
}

// Compares whole snapshots instead of noting each edit, so typing a letter and deleting it again
// leaves the form unchanged. After a save the answer is false, which lets the guard close the
// dialog without asking.
bool ClientFormView::dirty() const {
    if (m_saved) {
        return false;
    }
    return client_form::snapshot(values()) != m_initialSnapshot;
}

// Draws the state of the code row from m_autoCodigo and m_codeLoading alone. Whoever changes one
// of the two calls this afterwards. While a request runs the button shows an ellipsis, whatever
// the mode.
void ClientFormView::renderCode() {
    m_codigo->lineEdit()->setReadOnly(m_autoCodigo);
    m_codigo->setEnabled(!m_autoCodigo);
    m_autoCodigoBox->setChecked(m_autoCodigo);
    if (m_codeLoading) {
        m_codigoButton->setText(QStringLiteral("…"));
    } else {
        m_codigoButton->setText(m_autoCodigo ? QStringLiteral("⟳") : QStringLiteral("✦"));
    }
}

// The name stored with the record is passed too, so a payee that is not among the loaded options
// can still be named.
void ClientFormView::renderPayee() {
    m_payeeLabel->setText(
        client_payee::selectionLabel(m_pagamentoId, m_setup.payeeOptions, m_setup.opening.pagamentoNome));
}

// Updating the buttons takes the callbacks again along with the saving state, so both are passed
// anew on each change. They hold the view weakly, like those of the constructor.
void ClientFormView::setSaving(bool saving) {
    m_saving = saving;
    const QPointer<ClientFormView> self(this);
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = CfTexts::kSalvar;
    buttons.saving = saving;
    updateQuarvFormCancelSaveActions(
        m_actions,
        [self] {
            if (self) {
                for (QWidget *w = self->parentWidget(); w; w = w->parentWidget()) {
                    if (auto *scope = qobject_cast<QuarvUnsavedPopScope *>(w)) {
                        spawn(scope->maybeLeave());
                        return;
                    }
                }
            }
        },
        [self] {
            if (self) {
                spawn(self->saveAndClose());
            }
        },
        buttons);
}

// Asks the service for the next free code and settles the mode by the answer. A code fills the
// field and turns the automatic mode on, even when the button was pressed in manual mode. An
// error, no value or a blank text all turn it off and leave the field's content alone.
QCoro::Task<> ClientFormView::resolveNextCode() {
    const QPointer<ClientFormView> self(this);
    m_codeLoading = true;
    renderCode();
    std::optional<QString> code;
    try {
        auto fetching = SalesLocalDataSource(m_setup.dataSource).fetchNextClientCode();
        code = co_await std::move(fetching);
    } catch (...) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao obter próximo código: ") + describeException(std::current_exception()));
        code.reset();
    }
    // The form may have been closed during the request. From here on the members are reached
    // through self, after this test.
    if (!self) {
        co_return;
    }
    self->m_codeLoading = false;
    if (code && !code->trimmed().isEmpty()) {
        self->m_codigo->setText(code->trimmed());
        self->m_codigo->setErrorText(std::nullopt);
        self->m_autoCodigo = true;
    } else {
        // Without a code from the service the person types one.
        self->m_autoCodigo = false;
        self->m_codigo->setErrorText(CfTexts::kSemProximoCodigo);
    }
    self->renderCode();
}

QCoro::Task<> ClientFormView::pickClienteDesde() {
    const QPointer<ClientFormView> self(this);
    const QDate today = Clock::current().now().date();
    // The range runs from 1 January fifty years back to 1 January of next year: on any day of 2024
    // that is 1974-01-01 to 2025-01-01.
    const QDate first(today.year() - 50, 1, 1);
    const QDate last(today.year() + 1, 1, 1);
    QDate initial = QDate::fromString(m_clienteDesde->text().trimmed(), kClientFormDateFormat);
    // An empty field or a text in another format does not parse, and the calendar then opens on
    // today.
    if (!initial.isValid()) {
        initial = today;
    }
    auto picking = pickDate(this, initial, first, last);
    const std::optional<QDate> chosen = co_await std::move(picking);
    if (!self || !chosen || !chosen->isValid()) {
        co_return;
    }
    self->m_clienteDesde->setText(chosen->toString(kClientFormDateFormat));
}

QCoro::Task<> ClientFormView::pickImage() {
    const QPointer<ClientFormView> self(this);
    // The local shared pointer keeps the file service alive during the await, even if the form and
    // its setup are destroyed meanwhile.
    const std::shared_ptr<ArquivoPlataforma> files = m_setup.files;
    if (!files) {
        co_return;
    }
    std::optional<QString> path;
    try {
        auto picking = files->escolherCaminho(
            this, CfTexts::kSelecionarFotoTitulo,
            {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
             QStringLiteral("bmp"), QStringLiteral("gif")});
        path = co_await std::move(picking);
    } catch (...) {
        debugPrint(QStringLiteral("ClientsScreen: erro ao escolher foto: ") + describeException(std::current_exception()));
        path.reset();
    }
    // A failure, a cancelled choice and an empty path all leave the field as it was.
    if (!self || !path || path->isEmpty()) {
        co_return;
    }
    self->m_imagem->setText(*path);
}

QCoro::Task<> ClientFormView::pickPayee() {
    const QPointer<ClientFormView> self(this);
    auto picking = showClientPayeePicker(this, m_setup.dataSource, m_pagamentoId);
    const std::optional<qint64> picked = co_await std::move(picking);
    // No value means the picker was left without a choice, and the payee stays. A value of zero or
    // less is a choice too: it clears the payee through clientFormPayeeOrNone.
    if (!self || !picked) {
        co_return;
    }
    self->m_pagamentoId = clientFormPayeeOrNone(picked);
    self->renderPayee();
}

// Returns false when a save is already running, the stored record was not fully read, a value is
// refused, the service declines the write or the form disappears. An exception from the write is
// passed on to the caller. Apart from the case of a form that is gone, the buttons are usable
// again whenever an attempt ends.
QCoro::Task<bool> ClientFormView::commit() {
    const QPointer<ClientFormView> self(this);
    if (m_saving) {
        co_return false;
    }
    if (!m_setup.canSave) {
        QuarvFeedback::showErrorSnack(this, CfTexts::kCadastroIncompleto, kClientFormSnack);
        co_return false;
    }
    // Taken once, before any await. The record and the table assignment use this copy, so both
    // describe the same input even if a field changes during the write.
    const ClientFormValues values = this->values();
    // Clears the marks of the last attempt, so that only the current refusal is shown.
    m_nome->setErrorText(std::nullopt);
    m_codigo->setErrorText(std::nullopt);
    m_clienteDesde->setErrorText(std::nullopt);
    if (const std::optional<client_form::Refusal> refusal = client_form::validate(values)) {
        FormTextField *field = clientFormRefusedField(refusal->field, m_nome, m_codigo, m_clienteDesde);
        field->setErrorText(refusal->message);
        co_return false;
    }
    // Comes before the first await: from here a second click or the guard's save meets m_saving
    // and returns at once.
    setSaving(true);

    SalesLocalDataSource::UpsertClientOptions options;
    // Only an edit carries an id. For a new client the options go without one.
    if (m_setup.existing) {
        options.id = client_form::rowKey(*m_setup.existing);
    }
    options.idempotencyKey = m_idempotencyKey;
    bool saved = false;
    // The exception is kept rather than handled in the catch block, so that the test for a living
    // form comes first. The buttons are then released before it is thrown again.
    std::exception_ptr failure;
    try {
        auto writing = SalesLocalDataSource(m_setup.dataSource)
                           .upsertClient(client_form::record(values, m_setup.stored), options);
        saved = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        self->setSaving(false);
        std::rethrow_exception(failure);
    }
    // A write can also fail without an exception, by answering false. The form stays open with
    // everything typed, ready for another try.
    if (!saved) {
        QuarvFeedback::showErrorSnack(self, CfTexts::kFalhaSalvar, kClientFormSnack);
        self->setSaving(false);
        co_return false;
    }

    // The table goes to the client just saved: the row itself for an edit,
    // the new code (the saver finds its id) for a new one.
    ContactSummary savedClient = m_setup.existing.value_or(ContactSummary{});
    savedClient.nome = values.nome.trimmed();
    savedClient.codigo = clientFormTextOrNone(values.codigo.trimmed());
    savedClient.documento = clientFormTextOrNone(values.documento.trimmed());
    savedClient.pagamentoId = clientFormPayeeOrNone(values.pagamentoId);
    // A local copy, because the callable and what it captured must live until its task ends, and
    // m_setup goes away with the form.
    const std::function<QCoro::Task<void>(ContactSummary, QString)> saveAssignment = m_setup.host.saveAssignment;
    // An edit sends the assignment only when the person chose another table:
    // saving a nickname never moves the client to another price table.
    const bool tableChosen = !m_setup.existing || values.tabela != m_setup.opening.values.tabela;
    if (saveAssignment && tableChosen) {
        try {
            auto assigning = saveAssignment(savedClient, values.tabela);
            co_await std::move(assigning);
        } catch (...) {
            // The saver tells its own failures; the record is saved anyway.
            debugPrint(QStringLiteral("ClientsScreen: erro ao salvar tabela do cadastro: ") +
                       describeException(std::current_exception()));
        }
    }
    // The assignment was a second await, so the form is tested again. The record is already
    // written at this point; false only tells that no form is left to close.
    if (!self) {
        co_return false;
    }
    // Set before the form closes, so that the guard finds nothing unsaved and does not ask about
    // values just written.
    self->m_saved = true;
    self->m_initialSnapshot = client_form::snapshot(self->values());
    self->setSaving(false);
    co_return true;
}

// The result is the trimmed name, the same text the guard returns through resultOnSave, so both
// ways of saving look alike to the opener. On false the dialog stays as it is.
QCoro::Task<> ClientFormView::saveAndClose() {
    const QPointer<ClientFormView> self(this);
    auto committing = commit();
    const bool saved = co_await std::move(committing);
    if (!self || !saved) {
        co_return;
    }
    closeQuarvDialog(self, QVariant(self->resultText()));
}

// Tells the person about a refusal itself, so the caller can simply return. The user is optional
// and is passed on as it is, which leaves the case of nobody signed in to the access rules.
bool clientFormAllowed(QWidget *host, AppScope &scope, bool edit) {
    AccessControl &access = accessControlProvider(scope);
    const std::optional<UserAccount> user = scope.get<AuthController>().state().user;
    if (edit ? access.canEditClient(user) : access.canCreateClient(user)) {
        return true;
    }
    QuarvFeedback::showErrorSnack(host, edit ? CfTexts::kSemPermissaoEditar : CfTexts::kSemPermissaoCadastrar, kClientFormSnack);
    return false;
}

QCoro::Task<std::optional<QString>> presentClientForm(QWidget *host, ClientFormSetup setup) {
    // Both values are read now because setup is moved into the view two lines below.
    const bool narrow = setup.narrow;
    const bool edit = setup.existing.has_value();
    auto *view = new ClientFormView(std::move(setup));
    const QPointer<ClientFormView> viewRef(view);

    auto *body = new QuarvDialogScrollBody(view);
    // The form is taller than most windows: it scrolls inside the dialog's height.
    body->setFitToContent(false);
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = edit ? CfTexts::kTitleEdit : CfTexts::kTitleNew;
    config.content = body;
    config.actions = view->takeActions();
    // The narrow form has no width limit and may use the full height. The wide one stops at 720 +
    // 48 = 768 pixels and 92 percent of the height.
    config.maxWidth = narrow ? QWIDGETSIZE_MAX : kClientFormMaxWidth + 48;
    config.maxHeightFactor = narrow ? 1.0 : 0.92;
    // The form's own buttons end it; the unsaved-changes guard holds the dialog.
    QuarvFormDialog *dialog = makeQuarvFormDialog(config, {.objectName = QStringLiteral("clientFormDialog")});

    QuarvUnsavedPopScope::Config guard;
    // The guard can call these functions after the view is destroyed. They then report no changes,
    // a failed save and an invalid result.
    guard.hasChanges = [viewRef] { return viewRef && viewRef->dirty(); };
    guard.onSave = [viewRef]() -> QCoro::Task<bool> {
        if (!viewRef) {
            // The callback has to return a task in this branch as well. This small coroutine
            // captures nothing, so it depends on no object that could vanish before it is awaited.
            return []() -> QCoro::Task<bool> { co_return false; }();
        }
        return viewRef->commit();
    };
    guard.resultOnSave = [viewRef] { return viewRef ? QVariant(viewRef->resultText()) : QVariant(); };
    guard.discardLabel = CfTexts::kDescartar;
    guard.child = dialog;
    // The guard wraps the dialog and is itself what the route shows, which is why the view finds
    // it among its parents. It gets the dialog's width limit too.
    auto *scope = new QuarvUnsavedPopScope(std::move(guard));
    scope->setMaximumWidth(config.maxWidth);
    // The defaults of the opening are in place: only what the person changes
    // from here counts.
    view->takeInitialSnapshot();

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    if (narrow) {
        route.insets = QMargins(0, 0, 0, 0);
    }
    auto showing = showQuarvDialogRoute(host, scope, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    // Closing without a value and closing with an invalid one both count as no result. So does a
    // blank name, through the conversion at the end.
    if (!result || !result->isValid()) {
        co_return std::nullopt;
    }
    const QString text = result->toString().trimmed();
    co_return clientFormTextOrNone(text);
}

}  // namespace

// Runs from the permission check to the success message. It returns the saved name, or nothing
// when access is refused, the form ends without a name or the host disappears. The scope is held
// by reference and used again after the dialog closes, so it must outlive the task; form and
// existing are copies and have no such condition.
QCoro::Task<std::optional<QString>> openClientForm(QWidget *host, AppScope &scope, ClientFormHost form,
                                                   std::optional<ContactSummary> existing) {
    const QPointer<QWidget> alive(host);
    if (!clientFormAllowed(host, scope, existing.has_value())) {
        co_return std::nullopt;
    }
    ClientFormSetup setup;
    setup.dataSource = ordersLocalDataSourceProvider(scope);
    setup.files = scope.share<ArquivoPlataforma>();
    setup.existing = existing;

    QMap<QString, QString> shownDetail;
    if (existing) {
        QMap<QString, QString> detail;
        // Tells a failed read from one that returned an empty map. Neither one stops the form from
        // opening.
        bool read = true;
        try {
            auto reading = setup.dataSource.fetchClientDetail(client_form::rowKey(*existing));
            detail = co_await std::move(reading);
        } catch (...) {
            debugPrint(QStringLiteral("ClientsScreen: erro ao pré-carregar cliente: ") + describeException(std::current_exception()));
            read = false;
        }
        if (!alive) {
            co_return std::nullopt;
        }
        // The answer is used only if it arrived, has content and belongs to this client. Otherwise
        // shownDetail stays empty and the opening values come from the row the caller passed in.
        const bool matches = read && !detail.isEmpty() && client_form::detailMatches(detail, *existing);
        if (matches) {
            shownDetail = detail;
        }
        // Saving over a record read only in part would overwrite what the
        // form does not show with nothing.
        setup.canSave = matches && client_form::isCompleteDetail(detail);
        if (setup.canSave) {
            setup.stored = detail;
        }
    }

    try {
        SalesLocalDataSource::UsuariosPagamentoQuery payees;
        // At most 1000 payees are asked for. One beyond that can still be labelled by the name
        // kept in the opening values.
        payees.limit = 1000;
        auto listing = setup.dataSource.listUsuariosPagamento(payees);
        setup.payeeOptions = co_await std::move(listing);
    } catch (...) {
        // The form opens all the same; the payee field then shows the stored
        // payee by number and name.
        debugPrint(QStringLiteral("ClientsScreen: erro ao carregar cadastros de pagamento: ") +
                   describeException(std::current_exception()));
        setup.payeeOptions.clear();
    }
    if (!alive) {
        co_return std::nullopt;
    }

    const QString today = Clock::current().now().date().toString(kClientFormDateFormat);
    // Must come before form is moved into setup further down, since the table resolver and the
    // table names are read from it here.
    const QString assigned = clientFormAssignedTable(form, existing);
    setup.opening = client_form::openingValues(existing, shownDetail, today, assigned, form.priceTableNames);

    // A code is requested only in automatic mode with an empty field, so a client that already has
    // a code keeps it.
    if (setup.opening.values.autoCodigo && setup.opening.values.codigo.trimmed().isEmpty()) {
        std::optional<QString> code;
        try {
            auto fetching = setup.dataSource.fetchNextClientCode();
            code = co_await std::move(fetching);
        } catch (...) {
            debugPrint(QStringLiteral("ClientsScreen: erro ao obter próximo código: ") + describeException(std::current_exception()));
            code.reset();
        }
        if (!alive) {
            co_return std::nullopt;
        }
        if (code && !code->trimmed().isEmpty()) {
            setup.opening.values.codigo = code->trimmed();
        } else {
            // The form falls back to typing the code, and codeMissing makes applyOpening put the
            // message on the field. This happens before the view exists, so it belongs to the
            // first snapshot and does not count as a change by the person.
            setup.opening.values.autoCodigo = false;
            setup.codeMissing = true;
        }
    }
    // Measured after the loading, so a window resized in the meantime gets the layout that fits
    // its present width.
    setup.narrow = host && host->width() < kClientFormNarrowWidth;
    setup.host = std::move(form);

    auto presenting = presentClientForm(host, std::move(setup));
    const std::optional<QString> result = co_await std::move(presenting);
    if (!result || !alive) {
        co_return std::nullopt;
    }
    // Reached only with a name in hand. Dismissing the form without a result triggers neither the
    // refresh nor the message.
    bumpAppDataRefresh(scope);
    QuarvFeedback::showSuccessSnack(host, clientFormSavedMessage(existing.has_value()), kClientFormSnack);
    co_return result;
}

}  // namespace qv
