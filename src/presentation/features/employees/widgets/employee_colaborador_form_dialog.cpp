/*
 * Builds a form dialog that creates or edits an employee record and can then pass the employee on
 * to a time clock. The constructor derives starting values, builds the fields and runs the render
 * methods, which copy member state into the widgets. Typed text lives in the fields, while dates,
 * periodicity, device and the send switch live in members; values() merges both into one snapshot.
 * salvar() validates, raises m_saving, awaits the save callback and then possibly the device,
 * lowers m_saving, and closes the dialog if the record was stored. While m_saving is set, fechar()
 * and the date pickers do nothing.
 */
#include "presentation/features/employees/widgets/employee_colaborador_form_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/number_text.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/text_input_formatting.h"
#include "services/ponto/ponto_sync_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using ColaboradorFormTexts = EmployeeColaboradorFormTexts;

constexpr std::chrono::milliseconds kColaboradorSnack{4000};
// Used for the snack that appends the device's own message to a fixed text; it stays up twice as
// long as the others.
constexpr std::chrono::milliseconds kColaboradorSnackRep{8000};

// Taken from the info style, the same type the dialog is created with, so frame, buttons and
// notice card share one colour.
QColor colaboradorAccent() { return QuarvFormDialog::formStyle(QuarvDialogType::info).accent; }

// The constructor and renderEstado() both get their options here, so redrawing the buttons changes
// the saving flag and leaves the accent alone.
QuarvFormCancelSaveOptions colaboradorSaveOptions(bool saving) {
    return {.accent = colaboradorAccent(), .saving = saving};
}

// No employee gives the "new" chip. An employee gives the trimmed name, so " Ana " shows as "Ana",
// and a name of blanks falls back to the generic edit chip instead of an empty one.
QString colaboradorChip(const std::optional<Employee> &existente) {
    if (!existente) {
        return ColaboradorFormTexts::kChipNovo;
    }
    const QString nome = existente->nome.trimmed();
    return nome.isEmpty() ? ColaboradorFormTexts::kChipEdicao : nome;
}

QLabel *colaboradorSectionTitle(const QString &text, QWidget *parent) {
    QLabel *label = plainTextLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *colaboradorSmallText(const QString &text, QWidget *parent) {
    QLabel *label = plainTextLabel(text, parent);
    // Wrapping lets a long help text grow downwards instead of forcing the form wider.
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

// Two controls side by side, half the width each, 16 px apart, top-aligned.
QHBoxLayout *colaboradorRow2(QWidget *left, QWidget *right) {
    // The row has no parent here; the caller's addLayout() takes ownership of it. The equal
    // stretch of 1 on both sides is what gives the halves.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return row;
}

// A field under a caption the form rewrites (the pay texts follow the
// periodicity).
QWidget *colaboradorCaptioned(QLabel *&caption, const QString &text, QWidget *field, QWidget *parent) {
    // The caption is handed back through the reference, so the caller's member points at the label
    // and renderPeriodicidade() can rewrite it later. Adding the field to the layout moves it
    // under this box, so it is hidden along with the box or its parent.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    caption = plainTextLabel(text, box);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

// The mask of a field, applied to its whole text on every change; a text the
// form was opened with is shown as stored until it is edited.
void colaboradorMask(FormTextField *field, QString (*mask)(const QString &)) {
    // Takes the field's current text as the stored one, so the stored text must be set before this
    // call. The shared pointer lets copies of the callback work on the same state.
    auto untouched = std::make_shared<std::optional<QString>>(field->text());
    TextInputFormatting::attach(field->lineEdit(), [mask, untouched](const TextEditingValue &,
                                                                     const TextEditingValue &typed) {
        // As long as the text equals the stored one it passes unmasked. The first different text
        // clears the memory for good, so typing the stored text back later gets it masked like any
        // other.
        if (*untouched) {
            if (typed.text == **untouched) {
                return typed;
            }
            untouched->reset();
        }
        // A text the mask leaves alone is returned as typed, which keeps the cursor in place for
        // edits in the middle. When the mask changes the text, the old cursor position no longer
        // fits, so it goes to the end.
        const QString masked = mask(typed.text);
        return masked == typed.text ? typed : TextEditingValue::collapsedAtEnd(masked);
    });
}

// Runs `onTap` when the read-only field is clicked.
class ColaboradorTapFilter final : public QObject {
public:
    // The parent owns the filter, so it is deleted together with the field it is created for.
    ColaboradorTapFilter(QObject *parent, std::function<void()> onTap) : QObject(parent), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Reacts to the release of whichever mouse button. The event is then passed on to the
        // base, which does not swallow it, so the line edit still handles the click itself.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_onTap();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onTap;
};

// Sets the text before returning the field, which is what lets a mask attached afterwards
// recognise the stored value.
FormTextField *colaboradorCampo(QWidget *body, const QString &nome, FormTextField::Config config, const QString &texto) {
    auto *field = new FormTextField(std::move(config), body);
    field->setObjectName(nome);
    field->setText(texto);
    return field;
}

}  // namespace

// The base class is initialised before the members, so title and chip still read an intact
// existente, which is moved into m_existente afterwards. From there on the body must use
// m_existente. The render calls come last because they dereference widgets that buildForm()
// creates.
EmployeeColaboradorFormDialog::EmployeeColaboradorFormDialog(std::optional<Employee> existente,
                                                             QList<PontoDispositivoConfig> dispositivos,
                                                             EmployeeColaboradorSave onSave, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = existente ? ColaboradorFormTexts::kTituloEdicao : ColaboradorFormTexts::kTituloNovo,
                       .contextChip = colaboradorChip(existente),
                       .content = new QuarvFitScrollArea,
                       .actions = quarvFormCancelSaveActions({}, {}, colaboradorSaveOptions(false)),
                       .icon = QuarvIcon(QuarvGlyph::badge),
                       .accentColor = colaboradorAccent(),
                       .maxWidth = 820,
                       .maxHeightFactor = 0.88,
                       .onClose = [this] { fechar(false); },
                       .showClose = true},
                      parent),
      m_existente(std::move(existente)),
      m_dispositivos(std::move(dispositivos)),
      m_onSave(std::move(onSave)) {
    setObjectName(u"employeeColaboradorFormDialog"_s);
    const EmployeeColaboradorFormValues inicio = employeeColaboradorFormStart(m_existente);
    m_dataNascimento = inicio.dataNascimento;
    m_dataEfetivacao = inicio.dataEfetivacao;
    // Must be set before buildForm(), which picks the salary caption and the selected combo entry
    // from it.
    m_periodicidade = inicio.periodicidade;
    if (temRep()) {
        // Sending starts switched on for a new employee and off for an edit.
        m_enviarRep = !m_existente;
        // The first device is the fallback, and temRep() guarantees that there is one. The loop
        // then prefers the first device marked padrao: with A, B (padrao) and C (padrao) the
        // choice is B.
        m_idDispositivo = m_dispositivos.first().id;
        for (const PontoDispositivoConfig &dispositivo : std::as_const(m_dispositivos)) {
            if (dispositivo.padrao) {
                m_idDispositivo = dispositivo.id;
                break;
            }
        }
    }
    // The content is the scroll area given to the base constructor, so this cast holds only while
    // that argument keeps its type.
    auto *scroll = static_cast<QuarvFitScrollArea *>(content());
    scroll->setFitToContent(false);
    scroll->setContent(buildForm(inicio));
    renderPeriodicidade();
    renderDatas();
    renderEstado();
}

// Returns the form body without a parent; the constructor hands it to the scroll area. The order
// of the calls is the order on screen, and the member pointers set here are what values() and the
// render methods read.
QWidget *EmployeeColaboradorFormDialog::buildForm(const EmployeeColaboradorFormValues &inicio) {
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    auto campo = [body](const QString &nome, FormTextField::Config config, const QString &texto) {
        return colaboradorCampo(body, nome, std::move(config), texto);
    };

    // Without devices neither this notice nor the clock section is built.
    if (temRep()) {
        auto *aviso = colaboradorSmallText(ColaboradorFormTexts::kAvisoRep, body);
        auto *card = new QuarvDialogDetailCard(colaboradorAccent(), aviso, body);
        card->setObjectName(u"colaboradorAvisoRep"_s);
        layout->addWidget(card);
    }

    layout->addWidget(colaboradorSectionTitle(ColaboradorFormTexts::kSecaoPrincipais, body));
    m_nome = campo(u"colaboradorNome"_s,
                   {.label = ColaboradorFormTexts::kNome, .validator = [](const QString &t) { return employeeFormNomeError(t); }},
                   inicio.nome);
    layout->addWidget(m_nome);

    m_codigo = campo(u"colaboradorCodigo"_s, {.label = ColaboradorFormTexts::kCodigo, .inputHints = Qt::ImhDigitsOnly},
                     inicio.codigo);
    // An edit keeps the employee's code: another number would overwrite that
    // employee, and a non-number would register a second one.
    m_codigo->lineEdit()->setReadOnly(m_existente.has_value());
    m_cpf = campo(u"colaboradorCpfCnpj"_s,
                  {.label = ColaboradorFormTexts::kCpfCnpj,
                   .validator = [](const QString &t) { return employeeFormCpfCnpjError(t); },
                   .inputHints = Qt::ImhDigitsOnly},
                  inicio.cpfCnpj);
    // Attached after campo() has set the text, so a stored number shows as stored until the user
    // edits it.
    colaboradorMask(m_cpf, &employeeFormCpfCnpjMask);
    layout->addLayout(colaboradorRow2(m_codigo, m_cpf));

    m_email = campo(u"colaboradorEmail"_s, {.label = ColaboradorFormTexts::kEmail, .inputHints = Qt::ImhEmailCharactersOnly},
                    inicio.email);
    layout->addWidget(m_email);

    m_telefone = campo(u"colaboradorTelefone"_s, {.label = ColaboradorFormTexts::kTelefone, .inputHints = Qt::ImhDialableCharactersOnly},
                       inicio.telefone);
    colaboradorMask(m_telefone, &employeeFormPhoneMask);
    m_cidade = campo(u"colaboradorCidade"_s, {.label = ColaboradorFormTexts::kCidade}, inicio.cidade);
    layout->addLayout(colaboradorRow2(m_telefone, m_cidade));

    m_uf = campo(u"colaboradorUf"_s, {.label = ColaboradorFormTexts::kUf}, inicio.uf);
    m_uf->lineEdit()->setMaxLength(2);
    m_efetivacao = new QPushButton(body);
    m_efetivacao->setObjectName(u"colaboradorDataEfetivacao"_s);
    m_efetivacao->setMinimumHeight(36);
    // The picker is a coroutine, so the click starts it with spawn() and returns at once.
    connect(m_efetivacao, &QPushButton::clicked, this, [this] { spawn(escolherDataEfetivacao()); });
    layout->addLayout(colaboradorRow2(m_uf, campoRotulado(ColaboradorFormTexts::kDataEfetivacao, m_efetivacao)));

    // Created empty because the date is held in m_dataNascimento; renderDatas() fills in the text
    // once the form is built.
    m_nascimento = campo(u"colaboradorDataNascimento"_s, {.label = ColaboradorFormTexts::kDataNascimento}, QString());
    // Typing is blocked so that the picker is the user's way to change the date. values() reads
    // the member, not this text, and typed characters would be lost.
    m_nascimento->lineEdit()->setReadOnly(true);
    m_nascimento->lineEdit()->installEventFilter(new ColaboradorTapFilter(m_nascimento, [this] {
        // renderEstado() does not disable this field during a save, so clicks still arrive and
        // have to be turned away here.
        if (!m_saving) {
            spawn(escolherDataNascimento());
        }
    }));
    layout->addWidget(m_nascimento);

    layout->addWidget(colaboradorSectionTitle(ColaboradorFormTexts::kSecaoEndereco, body));
    m_rua = campo(u"colaboradorRua"_s, {.label = ColaboradorFormTexts::kRua}, inicio.rua);
    m_numero = campo(u"colaboradorNumero"_s, {.label = ColaboradorFormTexts::kNumero, .inputHints = Qt::ImhDigitsOnly}, inicio.numero);
    layout->addLayout(colaboradorRow2(m_rua, m_numero));
    m_bairro = campo(u"colaboradorBairro"_s, {.label = ColaboradorFormTexts::kBairro}, inicio.bairro);
    m_cep = campo(u"colaboradorCep"_s, {.label = ColaboradorFormTexts::kCep, .inputHints = Qt::ImhDigitsOnly}, inicio.cep);
    colaboradorMask(m_cep, &employeeFormCepMask);
    layout->addLayout(colaboradorRow2(m_bairro, m_cep));
    m_ctps = campo(u"colaboradorCtps"_s, {.label = ColaboradorFormTexts::kCtps}, inicio.ctps);
    layout->addWidget(m_ctps);

    addSecaoPagamento(body, layout, inicio);
    // When this is skipped, m_matricula, m_enviarRepSwitch and the device widgets stay null, and
    // code that uses them has to test for that.
    if (temRep()) {
        addSecaoRep(body, layout, inicio);
    }
    layout->addStretch(1);
    return body;
}

// The payment: the salary, its periodicity and the payment day.
void EmployeeColaboradorFormDialog::addSecaoPagamento(QWidget *body, QVBoxLayout *layout,
                                                      const EmployeeColaboradorFormValues &inicio) {
    auto campo = [body](const QString &nome, FormTextField::Config config, const QString &texto) {
        return colaboradorCampo(body, nome, std::move(config), texto);
    };

    layout->addWidget(colaboradorSectionTitle(ColaboradorFormTexts::kSecaoPagamento, body));
    // Has no label of its own, because its caption changes with the periodicity and is supplied by
    // colaboradorCaptioned() below.
    m_salario = campo(u"colaboradorSalario"_s,
                      {.validator = [](const QString &t) { return employeeFormSalarioError(t); },
                       .inputHints = Qt::ImhFormattedNumbersOnly},
                      inicio.salario);
    QWidget *salarioBox =
        colaboradorCaptioned(m_salarioLabel, employeeFormSalarioLabel(m_periodicidade), m_salario, body);
    m_periodicidadeCombo = new QComboBox(body);
    m_periodicidadeCombo->setObjectName(u"colaboradorPeriodicidade"_s);
    // The blank entry carries an invalid QVariant, which the change handler turns into "no
    // periodicity". Being first, it is also the current entry when nothing is stored.
    m_periodicidadeCombo->addItem(QString(), QVariant());
    // The label is what the user sees and the second value is what goes into m_periodicidade, so a
    // label can be reworded without touching stored data.
    for (const auto &[rotulo, valor] : {std::pair{u"Diaria"_s, EmployeePeriodicidade::kDiaria},
                                        std::pair{u"Semanal"_s, EmployeePeriodicidade::kSemanal},
                                        std::pair{u"Quinzenal"_s, EmployeePeriodicidade::kQuinzenal},
                                        std::pair{u"Mensal"_s, EmployeePeriodicidade::kMensal}}) {
        m_periodicidadeCombo->addItem(rotulo, valor);
    }
    if (m_periodicidade) {
        int index = m_periodicidadeCombo->findData(*m_periodicidade);
        if (index < 0) {
            // A periodicity the list does not know is kept as stored.
            m_periodicidadeCombo->addItem(*m_periodicidade, *m_periodicidade);
            // The blank entry and the four known ones take indexes 0 to 4, so an added unknown
            // value makes the count 6 and is selected at index 5.
            index = m_periodicidadeCombo->count() - 1;
        }
        m_periodicidadeCombo->setCurrentIndex(index);
    }
    // Connected after the initial selection on purpose of order: the handler calls
    // renderPeriodicidade(), which dereferences m_diaBloco and m_diaLabel, and those are created
    // further down.
    connect(m_periodicidadeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant data = m_periodicidadeCombo->itemData(index);
        // The blank entry gives nullopt rather than an empty string, so the rules see a missing
        // periodicity.
        m_periodicidade = data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
        renderPeriodicidade();
        Q_EMIT estadoMudou();
    });
    layout->addLayout(colaboradorRow2(salarioBox, campoRotulado(ColaboradorFormTexts::kPeriodicidade, m_periodicidadeCombo)));

    // Groups the help text, the caption and the payment day so that renderPeriodicidade() can show
    // or hide them with a single call.
    m_diaBloco = new QWidget(body);
    auto *diaLayout = new QVBoxLayout(m_diaBloco);
    diaLayout->setContentsMargins(0, 0, 0, 0);
    diaLayout->setSpacing(8);
    m_periodicidadeAjuda = colaboradorSmallText(QString(), m_diaBloco);
    m_periodicidadeAjuda->setObjectName(u"colaboradorPeriodicidadeAjuda"_s);
    diaLayout->addWidget(m_periodicidadeAjuda);
    // The text stays in the field while the block is hidden, and values() still reads it.
    m_diaPagamento = campo(u"colaboradorDiaPagamento"_s, {.inputHints = Qt::ImhDigitsOnly}, inicio.diaPagamento);
    diaLayout->addWidget(colaboradorCaptioned(m_diaLabel, QString(), m_diaPagamento, m_diaBloco));
    layout->addWidget(m_diaBloco);
}

// The time clock: the clock's registration number, whether to send the
// employee to it, and which device.
void EmployeeColaboradorFormDialog::addSecaoRep(QWidget *body, QVBoxLayout *layout,
                                                const EmployeeColaboradorFormValues &inicio) {
    auto campo = [body](const QString &nome, FormTextField::Config config, const QString &texto) {
        return colaboradorCampo(body, nome, std::move(config), texto);
    };

    layout->addWidget(colaboradorSectionTitle(ColaboradorFormTexts::kSecaoRep, body));
    m_matricula = campo(u"colaboradorMatriculaRep"_s,
                        {.label = ColaboradorFormTexts::kMatriculaRep, .helper = ColaboradorFormTexts::kMatriculaRepAjuda,
                         .inputHints = Qt::ImhDigitsOnly},
                        inicio.matriculaPonto);
    // ImhDigitsOnly is a hint for on-screen keyboards and does not stop letters from a physical
    // one; the validator does. The pattern also accepts an empty text, so the number may be left
    // out.
    m_matricula->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), m_matricula));
    layout->addWidget(m_matricula);

    m_enviarRepSwitch = new QCheckBox(ColaboradorFormTexts::kEnviarRep, body);
    m_enviarRepSwitch->setObjectName(u"colaboradorEnviarRep"_s);
    m_enviarRepSwitch->setChecked(m_enviarRep);
    // Connected after setChecked(), because the handler runs renderEstado(), which dereferences
    // m_dispositivoBloco as soon as the switch exists, and that block is created below.
    connect(m_enviarRepSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_enviarRep = on;
        renderEstado();
    });
    layout->addWidget(m_enviarRepSwitch);
    layout->addWidget(colaboradorSmallText(ColaboradorFormTexts::kEnviarRepAjuda, body));

    m_dispositivoCombo = new QComboBox(body);
    m_dispositivoCombo->setObjectName(u"colaboradorDispositivo"_s);
    for (const PontoDispositivoConfig &dispositivo : std::as_const(m_dispositivos)) {
        m_dispositivoCombo->addItem(dispositivo.nome + u" ("_s + dispositivo.rotuloConexao() + u')',
                                    dispositivo.id);
    }
    // Selects the device chosen in the constructor. The signal is connected afterwards, so this
    // does not report a change.
    m_dispositivoCombo->setCurrentIndex(m_dispositivoCombo->findData(m_idDispositivo.value_or(QString())));
    connect(m_dispositivoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no selection; the last chosen device is then kept.
        if (index >= 0) {
            m_idDispositivo = m_dispositivoCombo->itemData(index).toString();
            Q_EMIT estadoMudou();
        }
    });
    m_dispositivoBloco = campoRotulado(ColaboradorFormTexts::kDispositivo, m_dispositivoCombo);
    layout->addWidget(m_dispositivoBloco);
}

void EmployeeColaboradorFormDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    // Looked up on showing, when the dialog has been placed in its route. Outside a route the
    // result is null and no filter is set.
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
        // Escape or the window's close do not leave a save half done.
        route->setLeaveRequestFilter(this, [this] { return !m_saving; });
    }
}

// ---- rendering -----------------------------------------------------------------

EmployeeColaboradorFormValues EmployeeColaboradorFormDialog::values() const {
    // Texts are taken as they stand in the fields, untrimmed. Dates and periodicity come from the
    // members because their widgets hold formatted text or labels. The registration number is
    // empty when the clock section was not built.
    return {.nome = m_nome->text(),
            .codigo = m_codigo->text(),
            .cpfCnpj = m_cpf->text(),
            .email = m_email->text(),
            .telefone = m_telefone->text(),
            .cidade = m_cidade->text(),
            .uf = m_uf->text(),
            .rua = m_rua->text(),
            .numero = m_numero->text(),
            .bairro = m_bairro->text(),
            .cep = m_cep->text(),
            .ctps = m_ctps->text(),
            .salario = m_salario->text(),
            .diaPagamento = m_diaPagamento->text(),
            .matriculaPonto = m_matricula ? m_matricula->text() : QString(),
            .dataNascimento = m_dataNascimento,
            .dataEfetivacao = m_dataEfetivacao,
            .periodicidade = m_periodicidade};
}

// Returns a pointer into m_dispositivos, so it is valid only while the dialog lives and the list
// is unchanged. It is null when no device is chosen or the id is not in the list.
const PontoDispositivoConfig *EmployeeColaboradorFormDialog::dispositivoSelecionado() const {
    if (!m_idDispositivo) {
        return nullptr;
    }
    for (const PontoDispositivoConfig &dispositivo : m_dispositivos) {
        if (dispositivo.id == *m_idDispositivo) {
            return &dispositivo;
        }
    }
    return nullptr;
}

// Whether a periodicity has a help text decides whether the payment day is shown at all, so adding
// a text in the rules also brings up the field.
void EmployeeColaboradorFormDialog::renderPeriodicidade() {
    m_salarioLabel->setText(employeeFormSalarioLabel(m_periodicidade));
    const std::optional<QString> ajuda = employeeFormPeriodicidadeHelper(m_periodicidade);
    m_diaBloco->setVisible(ajuda.has_value());
    m_periodicidadeAjuda->setText(ajuda.value_or(QString()));
    m_diaLabel->setText(employeeFormDiaPagamentoLabel(m_periodicidade));
}

void EmployeeColaboradorFormDialog::renderDatas() {
    // The two dates are written differently: 5 March 2024 reads 05/03/2024 on this button and
    // 2024-03-05 in the birth date field. Without a date the button shows a placeholder text and
    // the field is empty.
    m_efetivacao->setText(m_dataEfetivacao ? m_dataEfetivacao->toString(u"dd/MM/yyyy"_s) : ColaboradorFormTexts::kSemData);
    m_nascimento->setText(m_dataNascimento ? m_dataNascimento->toString(u"yyyy-MM-dd"_s) : QString());
}

// Brings the controls in line with m_saving and m_enviarRep, and has to be called after either
// changes. The constructor created the buttons with empty handlers, so its call here is what first
// supplies the Cancel and Save actions.
void EmployeeColaboradorFormDialog::renderEstado() {
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { fechar(false); }, [this] { spawn(salvar()); },
        colaboradorSaveOptions(m_saving));
    // Found by object name, since the button belongs to the base dialog; if there is none, the
    // step is skipped.
    if (auto *close = findChild<QToolButton *>(u"quarvFormClose"_s)) {
        close->setEnabled(!m_saving);
    }
    m_efetivacao->setEnabled(!m_saving);
    m_periodicidadeCombo->setEnabled(!m_saving);
    // addSecaoRep() creates the switch, the block and the combo together, so testing one pointer
    // covers all three.
    if (m_enviarRepSwitch) {
        m_enviarRepSwitch->setEnabled(!m_saving);
        // Switching off hides the device list but keeps m_idDispositivo, so switching on again
        // restores the choice.
        m_dispositivoBloco->setVisible(m_enviarRep);
        m_dispositivoCombo->setEnabled(!m_saving);
    }
    Q_EMIT estadoMudou();
}

// Each field is validated before the results are combined. Writing the calls directly into the &&
// chain would stop at the first failure and leave the later fields unchecked.
bool EmployeeColaboradorFormDialog::validar() {
    const bool nome = m_nome->validate();
    const bool cpf = m_cpf->validate();
    const bool salario = m_salario->validate();
    return nome && cpf && salario;
}

void EmployeeColaboradorFormDialog::fechar(bool resultado) {
    // A request to close during a save is dropped, not queued; the user has to ask again
    // afterwards.
    if (!m_saving) {
        closeQuarvDialog(this, QVariant(resultado));
    }
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> EmployeeColaboradorFormDialog::escolherDataNascimento() {
    if (m_saving) {
        co_return;
    }
    const QDate hoje = Clock::current().now().date();
    // Opens at the date held so far, or today if there is none. The range runs from 1 January 1900
    // to 1 January five years ahead, so in 2024 it ends on 2029-01-01.
    auto escolhendo = pickDate(this, m_dataNascimento.value_or(hoje), QDate(1900, 1, 1), QDate(hoje.year() + 5, 1, 1));
    const std::optional<std::optional<QDate>> escolhida = co_await guarded(this, std::move(escolhendo));
    // The outer optional comes from guarded() and the inner one from the picker. If either is
    // empty the coroutine leaves without touching the dialog, and the old date stays.
    if (!escolhida || !*escolhida) {
        co_return;
    }
    m_dataNascimento = **escolhida;
    renderDatas();
    Q_EMIT estadoMudou();
}

// Works like escolherDataNascimento() with the same range, but reads and writes m_dataEfetivacao.
QCoro::Task<> EmployeeColaboradorFormDialog::escolherDataEfetivacao() {
    if (m_saving) {
        co_return;
    }
    const QDate hoje = Clock::current().now().date();
    auto escolhendo = pickDate(this, m_dataEfetivacao.value_or(hoje), QDate(1900, 1, 1), QDate(hoje.year() + 5, 1, 1));
    const std::optional<std::optional<QDate>> escolhida = co_await guarded(this, std::move(escolhendo));
    if (!escolhida || !*escolhida) {
        co_return;
    }
    m_dataEfetivacao = **escolhida;
    renderDatas();
    Q_EMIT estadoMudou();
}

QCoro::Task<> EmployeeColaboradorFormDialog::salvar() {
    // m_saving is tested first, so a second request during a save does not validate the fields
    // again. The signal is sent on refusal too, so whoever waits for the attempt is told that it
    // ended.
    if (m_saving || !validar()) {
        Q_EMIT estadoMudou();
        co_return;
    }
    // Set before the first co_await, so a second click finds it raised. Each path that goes on
    // using the dialog must lower it again, or the form could no longer be closed or saved.
    m_saving = true;
    renderEstado();
    // One snapshot serves both the record and the device. The text fields stay editable during the
    // wait, and reading them again later could send the clock a name other than the saved one.
    const EmployeeColaboradorFormValues atuais = values();
    const std::optional<qint64> codigo = employeeColaboradorCodigo(atuais, m_existente);
    const QVariantMap registro = employeeColaboradorRecord(atuais, m_existente);

    bool salvo = false;
    try {
        // The call itself is inside the try block, so an error thrown before the first suspension
        // is handled like one thrown while waiting.
        auto salvando = m_onSave(registro, codigo);
        const std::optional<bool> resposta = co_await guarded(this, std::move(salvando));
        if (!resposta) {
            co_return;
        }
        salvo = *resposta;
    } catch (...) {
        // A save that fails by an error is a refused save: the form stays.
        salvo = false;
    }

    // The device is contacted only after a confirmed save, so a clock does not receive an employee
    // whose record was refused.
    const bool enviar = salvo && m_enviarRep && temRep();
    const QString cpf = digitsOnly(atuais.cpfCnpj);
    std::optional<QString> recusa;
    // Only an 11-digit number is sent. A text of the form 000.000.000-00 reduces to 11 digits and
    // passes, while a 14-digit CNPJ does not.
    if (enviar && cpf.size() == 11) {
        if (const PontoDispositivoConfig *dispositivo = dispositivoSelecionado()) {
            auto enviando = PontoSyncService::sincronizarColaborador(
                cpf, *dispositivo, atuais.nome.trimmed(), employeeColaboradorMatriculaPonto(atuais));
            const std::optional<PontoOperacaoResultado> resultado = co_await guarded(this, std::move(enviando));
            if (!resultado) {
                co_return;
            }
            if (!resultado->sucesso) {
                // The refusal is kept for later instead of ending the method, because the record
                // is already stored and the dialog still has to close with true.
                recusa = resultado->mensagem;
            }
        }
    }

    // Lowered before either outcome is shown, so after a failed save the form can be corrected and
    // sent again.
    m_saving = false;
    renderEstado();
    if (!salvo) {
        QuarvFeedback::showErrorSnack(this, ColaboradorFormTexts::kFalhaSalvar, kColaboradorSnack);
        co_return;
    }
    // Tested before enviar, which is also true when the device refused; the other order would
    // report success.
    if (recusa) {
        QuarvFeedback::showErrorSnack(this, ColaboradorFormTexts::kSalvoRepRecusou + *recusa, kColaboradorSnackRep);
    } else if (enviar) {
        QuarvFeedback::showSuccessSnack(this, ColaboradorFormTexts::kSalvoCadastreBiometria, kColaboradorSnack);
    } else {
        QuarvFeedback::showSuccessSnack(this, ColaboradorFormTexts::kSalvo, kColaboradorSnack);
    }
    // Reached after a device refusal as well, since the result speaks for the stored record.
    closeQuarvDialog(this, QVariant(true));
}

QCoro::Task<bool> showEmployeeColaboradorFormDialog(QWidget *context, QList<PontoDispositivoConfig> dispositivos,
                                                    EmployeeColaboradorSave onSave,
                                                    std::optional<Employee> existente) {
    auto *dialog = new EmployeeColaboradorFormDialog(std::move(existente), std::move(dispositivos),
                                                     std::move(onSave), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // A dialog that ends without a value counts as not saved.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
