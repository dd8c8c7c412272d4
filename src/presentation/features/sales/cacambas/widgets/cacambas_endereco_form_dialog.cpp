/*
 * Runs the form that registers or edits an address. The widgets plus m_latitude and m_longitude
 * hold the current entry: formulario() reads them into a FormularioEndereco and
 * escreverFormulario() writes one back, and both the CEP lookup and the map pin change the form
 * through that pair. salvar() sends the entry through the controller's data source. The flags
 * m_consultandoCep, m_pickingPin and m_saving mark a task under way and decide which buttons work.
 * An empty result from guarded() means the dialog has gone, so the coroutine must return without
 * touching a member.
 */
#include "presentation/features/sales/cacambas/widgets/cacambas_endereco_form_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_envio_formulario.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_scroll_body.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/documents/input_formatters.h"

#include <QPointer>
#include <QScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TextosFormEnderecoCacambas = cacambas::CacambasEnderecosTexts;

// A picker supplied in the dependencies wins; otherwise the call goes to pickCoordinatesOnMap with
// the same arguments. Callers therefore get something they can call without testing for null.
CacambasPinoPicker CacambasEnderecosDeps::pickerOrDefault() const {
    if (picker) {
        return picker;
    }
    return [](QWidget *context, QString query, QString cep, std::optional<cacambas::GeoPoint> point,
              cacambas::MapaPinoOpcoes opcoes) {
        return cacambas::pickCoordinatesOnMap(context, std::move(query), std::move(cep), point, std::move(opcoes));
    };
}

// Supplied settings take precedence over the ones from the build. The dialog calls this once, in
// its constructor, and keeps the service for its later lookups.
cacambas::CacambasGeocodingService CacambasEnderecosDeps::geocodingService() const {
    return cacambas::CacambasGeocodingService(geocoding ? *geocoding : cacambas::CacambasGeocodingSettings::fromBuild());
}

namespace {

constexpr int kFormEnderecoLargura = 560;
constexpr int kFormEnderecoIconeBusca = 18;

// Builds the parts the base class needs before the dialog's own constructor body can run, which is
// why it is a free function. The widgets have no parent yet, and the constructor finds them again
// by object name, so a name changed here must change there too. The two buttons get a label but no
// action; setSaving() supplies that later.
QuarvFormDialog::Config configFormEnderecoCacambas(CacambaEnderecoFormDialog::Modo modo) {
    auto *body = new QWidget;
    body->setObjectName(u"cacambaEnderecoBody"_s);
    auto *scroll = new QuarvDialogScrollBody(body);
    scroll->setObjectName(u"cacambaEnderecoScroll"_s);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = TextosFormEnderecoCacambas::cancelar});
    cancelar->setObjectName(u"cacambaEnderecoCancelar"_s);
    const bool cadastro = modo == CacambaEnderecoFormDialog::Modo::cadastro;
    auto *salvar = new QuarvDialogPrimaryButton(
        {.label = cadastro ? TextosFormEnderecoCacambas::salvar : TextosFormEnderecoCacambas::salvarAlteracoes});
    salvar->setObjectName(u"cacambaEnderecoSalvar"_s);
    // The dialog may grow to 560 + 64 = 624 px, while the constructor caps the body itself at 560.
    return {.type = QuarvDialogType::info,
            .title = cadastro ? TextosFormEnderecoCacambas::tituloCadastro : TextosFormEnderecoCacambas::tituloEdicao,
            .content = scroll,
            .actions = {cancelar, salvar},
            .icon = QuarvIcon(cadastro ? QuarvGlyph::add : QuarvGlyph::edit),
            .maxWidth = kFormEnderecoLargura + 64,
            .fitContent = true};
}

// Moves both widgets into a new row, so the parent they were created with does not matter. Top
// alignment keeps them level when one is taller than the other. A stretch of 0 leaves a widget at
// its own width, as used for the 90 px UF field beside the CEP box.
QWidget *ladoALadoEndereco(QWidget *parent, QWidget *left, QWidget *right, int leftStretch = 1,
                           int rightStretch = 1) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    left->setParent(row);
    right->setParent(row);
    layout->addWidget(left, leftStretch, Qt::AlignTop);
    layout->addWidget(right, rightStretch, Qt::AlignTop);
    return row;
}

}  // namespace

// The order matters: build the fields, write the initial texts, connect the signals, then set the
// button states. Members are initialised in declaration order, so m_deps has to be declared before
// m_geocoding, which is made from it. The `formulario` parameter is moved away here; the body must
// read m_inicial instead.
CacambaEnderecoFormDialog::CacambaEnderecoFormDialog(CacambasController &controller, Modo modo,
                                                     cacambas::FormularioEndereco formulario,
                                                     CacambasEnderecosDeps deps, QWidget *parent)
    : QuarvFormDialog(configFormEnderecoCacambas(modo), parent),
      m_controller(&controller),
      m_modo(modo),
      m_deps(std::move(deps)),
      m_geocoding(m_deps.geocodingService()),
      m_inicial(std::move(formulario)) {
    setObjectName(u"cacambaEnderecoDialog"_s);
    const bool cadastro = modo == Modo::cadastro;
    auto *body = findChild<QWidget *>(u"cacambaEnderecoBody"_s);
    body->setMinimumWidth(320);
    body->setMaximumWidth(kFormEnderecoLargura);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(10);

    // 1. The client: only those with a usable id; no empty entry.
    m_cliente = new QComboBox(body);
    m_cliente->setObjectName(u"cacambaEnderecoCliente"_s);
    if (cadastro) {
        m_cliente->setPlaceholderText(TextosFormEnderecoCacambas::dicaCliente);
    }
    for (const cacambas::OpcaoClienteEndereco &opcao : cacambas::opcoesClienteEndereco(controller.state().clientes)) {
        m_cliente->addItem(opcao.nome, QVariant::fromValue(opcao.id));
    }
    // findData gives -1 for a client that is not in the list, which leaves the box without a
    // selection just like a form without a client. formulario() then keeps the stored id.
    m_cliente->setCurrentIndex(m_inicial.clienteId ? m_cliente->findData(QVariant::fromValue(*m_inicial.clienteId))
                                                   : -1);
    layout->addWidget(campoRotulado(TextosFormEnderecoCacambas::campoCliente, m_cliente));

    // 2 to 6. The address parts.
    m_nomeLocal = new FormTextField(
        {.label = TextosFormEnderecoCacambas::campoNomeLocal, .hint = TextosFormEnderecoCacambas::dicaNomeLocal}, body);
    m_nomeLocal->setObjectName(u"cacambaEnderecoNomeLocal"_s);
    layout->addWidget(m_nomeLocal);
    m_rua = new FormTextField({.label = TextosFormEnderecoCacambas::campoRua}, body);
    m_rua->setObjectName(u"cacambaEnderecoRua"_s);
    layout->addWidget(m_rua);
    m_numero = new FormTextField({.label = TextosFormEnderecoCacambas::campoNumero}, body);
    m_numero->setObjectName(u"cacambaEnderecoNumero"_s);
    m_complemento = new FormTextField({.label = TextosFormEnderecoCacambas::campoComplemento}, body);
    m_complemento->setObjectName(u"cacambaEnderecoComplemento"_s);
    layout->addWidget(ladoALadoEndereco(body, m_numero, m_complemento));
    m_bairro = new FormTextField({.label = TextosFormEnderecoCacambas::campoBairro}, body);
    m_bairro->setObjectName(u"cacambaEnderecoBairro"_s);
    m_cidade = new FormTextField({.label = TextosFormEnderecoCacambas::campoCidade}, body);
    m_cidade->setObjectName(u"cacambaEnderecoCidade"_s);
    layout->addWidget(ladoALadoEndereco(body, m_bairro, m_cidade));

    m_uf = new FormTextField({.label = TextosFormEnderecoCacambas::campoUf, .inputHints = Qt::ImhUppercaseOnly}, body);
    m_uf->setObjectName(u"cacambaEnderecoUf"_s);
    m_uf->setFixedWidth(90);
    auto *cepBox = new QWidget(body);
    auto *cepLayout = new QHBoxLayout(cepBox);
    cepLayout->setContentsMargins(0, 0, 0, 0);
    cepLayout->setSpacing(6);
    m_cep = new FormTextField({.label = TextosFormEnderecoCacambas::campoCep, .inputHints = Qt::ImhDigitsOnly}, cepBox);
    m_cep->setObjectName(u"cacambaEnderecoCep"_s);
    // Reformats the CEP as it is typed, so the text may hold more than digits; lookupCep() strips
    // it again before counting.
    TextInputFormatting::attach(m_cep->lineEdit(), &CepInputFormatter::formatEditUpdate);
    cepLayout->addWidget(m_cep, 1, Qt::AlignTop);
    m_buscarCep = new QToolButton(cepBox);
    m_buscarCep->setObjectName(u"cacambaEnderecoBuscarCep"_s);
    m_buscarCep->setToolTip(TextosFormEnderecoCacambas::buscarCep);
    m_buscarCep->setAccessibleName(TextosFormEnderecoCacambas::buscarCep);
    m_buscarCep->setCursor(Qt::PointingHandCursor);
    m_buscarCep->setAutoRaise(true);
    m_buscarCep->setFixedSize(36, 36);
    m_buscarCep->setIconSize(QSize(22, 22));
    m_buscarCepProgresso = new QuarvProgressRing(kFormEnderecoIconeBusca, QColor(), m_buscarCep);
    // Centres the 18 px ring in the 36 px button, 9 px from each edge. It is a child of the button
    // and in no layout, so it has to be placed by hand.
    m_buscarCepProgresso->move((36 - kFormEnderecoIconeBusca) / 2, (36 - kFormEnderecoIconeBusca) / 2);
    m_buscarCepProgresso->setVisible(false);
    // Level with the line edit, below the field's caption.
    auto *buscaColumn = new QVBoxLayout;
    buscaColumn->setContentsMargins(0, 0, 0, 0);
    buscaColumn->addSpacing(21);  // the caption (17) and its spacing (4)
    buscaColumn->addWidget(m_buscarCep);
    buscaColumn->addStretch(1);
    cepLayout->addLayout(buscaColumn);
    layout->addWidget(ladoALadoEndereco(body, m_uf, cepBox, 0, 1));
    // The button, Enter in the CEP field and typing all lead to lookupCep(), which turns away a
    // second call while one is running.
    connect(m_buscarCep, &QToolButton::clicked, this, [this] { spawn(lookupCep()); });

    // 7. The coordinates, shown only.
    auto *coords = new QFrame(body);
    coords->setObjectName(u"cacambaEnderecoCoordenadasBox"_s);
    coords->setFrameShape(QFrame::StyledPanel);
    auto *coordsLayout = new QVBoxLayout(coords);
    coordsLayout->setContentsMargins(12, 10, 12, 10);
    coordsLayout->setSpacing(8);
    QLabel *coordsTitle = plainTextLabel(TextosFormEnderecoCacambas::coordenadas, coords);
    coordsTitle->setFont(pixelFont(14, QFont::DemiBold));
    coordsLayout->addWidget(coordsTitle);
    m_coordenadas = plainTextLabel(QString(), coords);
    m_coordenadas->setObjectName(u"cacambaEnderecoCoordenadas"_s);
    m_coordenadas->setWordWrap(true);
    // Lets the user copy the coordinates although they cannot be typed here.
    m_coordenadas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    coordsLayout->addWidget(m_coordenadas);
    auto *coordsButtons = new QHBoxLayout;
    coordsButtons->setSpacing(8);
    m_porPino = new QuarvDialogSecondaryButton({.label = TextosFormEnderecoCacambas::porPino}, coords);
    m_porPino->setObjectName(u"cacambaEnderecoPorPino"_s);
    m_limpar = new QuarvDialogSecondaryButton({.label = TextosFormEnderecoCacambas::limparCoordenadas}, coords);
    m_limpar->setObjectName(u"cacambaEnderecoLimparCoordenadas"_s);
    coordsButtons->addWidget(m_porPino);
    coordsButtons->addWidget(m_limpar);
    coordsButtons->addStretch(1);
    coordsLayout->addLayout(coordsButtons);
    layout->addWidget(coords);

    // 8. The principal flag.
    m_principal = new QCheckBox(TextosFormEnderecoCacambas::principal, body);
    m_principal->setObjectName(u"cacambaEnderecoPrincipal"_s);
    m_principal->setChecked(m_inicial.principal);
    layout->addWidget(m_principal);

    m_erro = hiddenErrorLabel(body, u"cacambaEnderecoErro"_s);
    m_erro->setWordWrap(true);
    layout->addWidget(m_erro);
    layout->addStretch(1);

    // Needs all the text fields and the coordinates label to exist. It also runs before the CEP
    // signal is connected, so opening a stored address starts no lookup.
    escreverFormulario(m_inicial);

    connect(m_cep, &FormTextField::textChanged, this, [this] { aoMudarCep(); });
    // Enter in the CEP field searches instead of saving, which is why this field is left out of
    // the loop below.
    connect(m_cep->lineEdit(), &QLineEdit::returnPressed, this, [this] { spawn(lookupCep()); });
    for (FormTextField *field : {m_nomeLocal, m_rua, m_numero, m_complemento, m_bairro, m_cidade, m_uf}) {
        // Enter saves, as the main button does.
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { spawn(salvar()); });
    }

    m_salvar = findChild<QuarvDialogPrimaryButton *>(u"cacambaEnderecoSalvar"_s);
    m_cancelar = findChild<QuarvDialogSecondaryButton *>(u"cacambaEnderecoCancelar"_s);
    m_salvarProgresso = criarAnelEnvioCacambas(m_salvar);
    // Gives the save button its first action and the cancel button its setup. It must follow the
    // lookup of both buttons and the creation of the ring, since it uses all three.
    setSaving(false);
    setPickingPin(false);
    renderBuscaCep();
    // Waits for the next turn of the event loop, after the constructor has finished. With the line
    // edit as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, m_nomeLocal->lineEdit(),
                       [field = m_nomeLocal->lineEdit()] { field->setFocus(Qt::OtherFocusReason); });
}

void CacambaEnderecoFormDialog::showEvent(QShowEvent *event) {
    QuarvFormDialog::showEvent(event);
    // Escape does not drop a request on its way.
    const QPointer<CacambaEnderecoFormDialog> self(this);
    // The condition is true only while a save is under way; a CEP lookup or an open map does not
    // count.
    segurarSaidaDuranteEnvioCacambas(this, [self] { return self && self->m_saving; });
}

QString CacambaEnderecoFormDialog::rotuloSalvar() const {
    return m_modo == Modo::cadastro ? TextosFormEnderecoCacambas::salvar : TextosFormEnderecoCacambas::salvarAlteracoes;
}

// Writes the texts and coordinates but neither the client nor the principal flag, so what the user
// selected there survives a CEP lookup or a pin. Fields whose text is already right are skipped
// and not reset.
void CacambaEnderecoFormDialog::escreverFormulario(const cacambas::FormularioEndereco &form) {
    // Texts written here are no typing: they start no lookup.
    m_escrevendo = true;
    const auto write = [](FormTextField *field, const QString &text) {
        if (field->text() != text) {
            field->setText(text);
        }
    };
    write(m_nomeLocal, form.nomeLocal);
    write(m_rua, form.rua);
    write(m_numero, form.numero);
    write(m_complemento, form.complemento);
    write(m_bairro, form.bairro);
    write(m_cidade, form.cidade);
    write(m_uf, form.uf);
    write(m_cep, form.cep);
    // The flag has to stay set until the last write: setting the CEP text can call aoMudarCep()
    // right away.
    m_escrevendo = false;
    m_latitude = form.latitude;
    m_longitude = form.longitude;
    renderCoordenadas();
}

// Starts from the initial form, so values without a widget, such as the id that an edit is saved
// under, are carried through unchanged. The texts are taken as typed, with no check or trim here.
cacambas::FormularioEndereco CacambaEnderecoFormDialog::formulario() const {
    cacambas::FormularioEndereco form = m_inicial;
    // A stored client not among the listed ones shows no name and stays.
    const int index = m_cliente->currentIndex();
    if (index >= 0) {
        form.clienteId = m_cliente->itemData(index).toLongLong();
    }
    form.principal = m_principal->isChecked();
    form.nomeLocal = m_nomeLocal->text();
    form.rua = m_rua->text();
    form.numero = m_numero->text();
    form.complemento = m_complemento->text();
    form.bairro = m_bairro->text();
    form.cidade = m_cidade->text();
    form.uf = m_uf->text();
    form.cep = m_cep->text();
    form.latitude = m_latitude;
    form.longitude = m_longitude;
    return form;
}

void CacambaEnderecoFormDialog::aoMudarCep() {
    if (m_escrevendo) {
        return;
    }
    // m_ultimoCep comes from the last lookup that found an address and is passed along so the
    // decision can take it into account.
    if (cacambas::cepDigitadoPedeConsulta(m_cep->text(), m_ultimoCep)) {
        spawn(lookupCep());
    }
}

void CacambaEnderecoFormDialog::setCepMessage(const QString &message) {
    m_cep->setErrorText(message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

// The search icon is removed while busy because the ring is drawn in the same spot. During a save
// the button is disabled too, but keeps its icon.
void CacambaEnderecoFormDialog::renderBuscaCep() {
    const bool busy = m_consultandoCep;
    m_buscarCep->setEnabled(!busy && !m_saving);
    m_buscarCep->setIcon(busy ? QIcon()
                              : QuarvIcon(QuarvGlyph::search).toQIcon(22, AppColors::current().primary));
    m_buscarCepProgresso->setVisible(busy);
}

void CacambaEnderecoFormDialog::renderCoordenadas() {
    // The formatter takes a whole form, so a blank one is filled with just the two coordinates.
    cacambas::FormularioEndereco form;
    form.latitude = m_latitude;
    form.longitude = m_longitude;
    m_coordenadas->setText(cacambas::linhaCoordenadasEndereco(form));
}

// Fills the address from the CEP. "12345-678" gives eight digits and is looked up; "12345-6" gives
// six and shows the length message without a request. The length is tested before the busy flag,
// so an incomplete CEP is reported even while another lookup runs.
QCoro::Task<> CacambaEnderecoFormDialog::lookupCep() {
    const QString digits = cacambas::onlyDigits(m_cep->text());
    if (digits.size() != 8) {
        setCepMessage(cacambas::CepConsultaTexts::tamanhoInvalido);
        co_return;
    }
    if (m_consultandoCep) {
        co_return;
    }
    // Set before the wait, so further typing, Enter or a click cannot start a parallel lookup.
    m_consultandoCep = true;
    setCepMessage(QString());
    renderBuscaCep();
    auto consultando = m_geocoding.consultarCep(m_cep->text());
    const std::optional<cacambas::CepConsulta> consulta = co_await guarded(this, std::move(consultando));
    if (!consulta) {
        co_return;  // the dialog is gone
    }
    m_consultandoCep = false;
    if (consulta->situacao == cacambas::CepConsulta::Situacao::encontrado) {
        // The form is read after the answer arrives, so what the user typed in other fields
        // meanwhile is the base for the result.
        cacambas::FormularioEndereco form = formulario();
        m_ultimoCep = cacambas::aplicarCepEncontrado(form, *consulta);
        escreverFormulario(form);
        setCepMessage(QString());
    } else {
        setCepMessage(consulta->mensagem);
    }
    renderBuscaCep();
}

// Records the state and rebuilds both coordinate buttons from it. An empty onPressed takes their
// action away while the map is open or a save is running. setSaving() calls this with the
// unchanged flag just to have the buttons worked out again.
void CacambaEnderecoFormDialog::setPickingPin(bool picking) {
    m_pickingPin = picking;
    const QPointer<CacambaEnderecoFormDialog> self(this);
    const bool enabled = !picking && !m_saving;
    m_porPino->setConfig({.label = TextosFormEnderecoCacambas::porPino,
                          .onPressed = enabled ? std::function<void()>([self] {
                              if (self) {
                                  spawn(self->porPinoNoMapa());
                              }
                          })
                                               : std::function<void()>()});
    m_limpar->setConfig({.label = TextosFormEnderecoCacambas::limparCoordenadas,
                         .onPressed = enabled ? std::function<void()>([self] {
                             if (self) {
                                 self->limparCoordenadas();
                             }
                         })
                                              : std::function<void()>()});
}

QCoro::Task<> CacambaEnderecoFormDialog::porPinoNoMapa() {
    // Tested again here although the button has no action in these states, because the click is
    // spawned as a task and the state is what counts when it runs.
    if (m_pickingPin || m_saving) {
        co_return;
    }
    const cacambas::FormularioEndereco antes = formulario();
    setPickingPin(true);
    // Kept as a local so the callable lives in the coroutine frame for as long as the map is open.
    const CacambasPinoPicker picker = m_deps.pickerOrDefault();
    auto picking = picker(this, cacambas::consultaMapaDoFormulario(antes), m_cep->text(),
                          cacambas::pontoDoFormulario(antes), cacambas::MapaPinoOpcoes{});
    // The result has two levels: an empty outer value means this dialog has gone, an empty inner
    // one that the map was closed without a choice.
    const auto escolhido = co_await guarded(this, std::move(picking));
    if (!escolhido) {
        co_return;
    }
    // Comes before the test for a choice, so the buttons work again after a cancelled map as well.
    setPickingPin(false);
    if (!*escolhido) {
        co_return;
    }
    // What the user typed while the picker was open counts as the base.
    cacambas::FormularioEndereco form = formulario();
    cacambas::aplicarPinoEscolhido(form, (*escolhido)->posicao, (*escolhido)->endereco);
    escreverFormulario(form);
}

// Empties the values in the form only; the stored address keeps its coordinates until the form is
// saved.
void CacambaEnderecoFormDialog::limparCoordenadas() {
    m_latitude.clear();
    m_longitude.clear();
    renderCoordenadas();
}

// An empty message hides the label, which is how salvar() removes the previous error before a new
// attempt.
void CacambaEnderecoFormDialog::mostrarErro(const QString &mensagem) {
    m_erro->setText(mensagem);
    m_erro->setVisible(!mensagem.isEmpty());
    if (mensagem.isEmpty()) {
        return;
    }
    // The message sits under the last field: bring it into view once the form
    // has laid out its new line, whatever field has the focus.
    QTimer::singleShot(0, m_erro, [erro = QPointer<QLabel>(m_erro)] {
        // Climbs from the label to the nearest enclosing scroll area, so it does not depend on how
        // deeply the body is nested. If the label is already gone, the loop does not run.
        for (QWidget *up = erro ? erro->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(erro, 0, 8);
                return;
            }
        }
    });
}

void CacambaEnderecoFormDialog::setSaving(bool saving) {
    // Must be set first: setPickingPin() and renderBuscaCep() read it below to decide whether
    // their buttons work.
    m_saving = saving;
    const QPointer<CacambaEnderecoFormDialog> self(this);
    // While saving, the label is blank to make room for the ring and there is no action, so a
    // second click sends nothing. Afterwards rotuloSalvar() restores the text for the current
    // mode.
    m_salvar->setConfig({.label = saving ? QString() : rotuloSalvar(),
                         .onPressed = saving ? std::function<void()>() : std::function<void()>([self] {
                             if (self) {
                                 spawn(self->salvar());
                             }
                         })});
    configurarCancelarEnvioCacambas(m_cancelar, TextosFormEnderecoCacambas::cancelar, this, saving);
    mostrarAnelEnvioCacambas(m_salvarProgresso, m_salvar, saving);
    for (QWidget *field : std::initializer_list<QWidget *>{m_cliente, m_nomeLocal, m_rua, m_numero, m_complemento,
                                                           m_bairro, m_cidade, m_uf, m_cep, m_principal}) {
        field->setEnabled(!saving);
    }
    if (m_porPino) {
        setPickingPin(m_pickingPin);
    }
    if (m_buscarCepProgresso) {
        renderBuscaCep();
    }
}

// Sends the entry and either shows an error in the open form or finishes the dialog. The guard
// matters because Enter in seven fields and the button all spawn this: a second call during a
// save, or one while the map is open, ends at once.
QCoro::Task<> CacambaEnderecoFormDialog::salvar() {
    if (m_saving || m_pickingPin || !m_controller) {
        co_return;
    }
    const cacambas::FormularioEndereco form = formulario();
    // A local copy of the data source stays in the coroutine frame during the request, independent
    // of the controller.
    SalesLocalDataSource source = m_controller->dataSource();
    mostrarErro(QString());

    std::optional<QString> falha;
    QString sucesso;
    if (m_modo == Modo::cadastro) {
        auto envio = cacambas::envioCadastroEndereco(form);
        // The variant holds either a message or the input ready to send. On a message nothing is
        // sent and m_saving was never set, so the form stays editable, with the focus moved to the
        // client.
        if (auto *erro = std::get_if<QString>(&envio)) {
            mostrarErro(*erro);
            m_cliente->setFocus(Qt::OtherFocusReason);
            co_return;
        }
        setSaving(true);
        auto criando = source.createEndereco(std::get<SalesLocalDataSource::EnderecoInput>(std::move(envio)));
        const auto criado = co_await guarded(this, std::move(criando));
        if (!criado) {
            co_return;
        }
        if (!criado->item) {
            // The reply's own text is preferred. A missing or blank one, such as "  ", falls back
            // to the general failure message.
            const QString texto = criado->erro.value_or(QString()).trimmed();
            falha = texto.isEmpty() ? TextosFormEnderecoCacambas::falhaCadastro : texto;
        }
        sucesso = TextosFormEnderecoCacambas::cadastrado;
    } else {
        setSaving(true);
        // An edit is addressed by form.id, which comes from the initial form and which
        // showEditarEnderecoDialog() has checked to be at least 1.
        auto alterando = source.updateEndereco(form.id, cacambas::envioEndereco(form));
        const auto alterado = co_await guarded(this, std::move(alterando));
        if (!alterado) {
            co_return;
        }
        // The outer optional was tested above; this inner value tells whether the update
        // succeeded.
        if (!*alterado) {
            falha = TextosFormEnderecoCacambas::falhaEdicao;
        }
        sucesso = TextosFormEnderecoCacambas::atualizado;
    }

    // Ends the saving state for both outcomes. After a failure the fields and buttons work again
    // with the entry intact; after a success the exit hold from showEvent() no longer applies when
    // the dialog finishes.
    setSaving(false);
    if (falha) {
        mostrarErro(*falha);
        co_return;
    }
    // `sucesso` is also filled in when the request failed, but it is used only here, past the
    // failure return.
    concluirEnvioCacambas(this, m_controller, sucesso);
}

// ---- openers ---------------------------------------------------------------------

QCoro::Task<bool> showCadastrarEnderecoDialog(QWidget *context, CacambasController &controller,
                                              CacambasEnderecosDeps deps) {
    // Starts from the blank registration form. The dialog is created without a parent and handed
    // to abrirFormularioCacambas(), whose answer becomes the result.
    auto *dialog = new CacambaEnderecoFormDialog(controller, CacambaEnderecoFormDialog::Modo::cadastro,
                                                 cacambas::formularioEnderecoCadastro(), std::move(deps));
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

QCoro::Task<bool> showEditarEnderecoDialog(QWidget *context, CacambasController &controller, QJsonObject row,
                                           CacambasEnderecosDeps deps) {
    cacambas::FormularioEndereco form = cacambas::formularioEnderecoEdicao(row);
    // An update needs a stored id. With 0 or less the user gets a message and the result is false,
    // before any dialog is created.
    if (form.id < 1) {
        controller.showMessage(TextosFormEnderecoCacambas::semIdEdicao);
        co_return false;
    }
    auto *dialog = new CacambaEnderecoFormDialog(controller, CacambaEnderecoFormDialog::Modo::edicao,
                                                 std::move(form), std::move(deps));
    auto opening = abrirFormularioCacambas(context, dialog);
    co_return co_await std::move(opening);
}

}  // namespace qv
