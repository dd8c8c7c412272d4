/*
 * Registers, edits, picks and deletes trucks. selecionarCaminhao opens the list and, for users who
 * may manage it, adds actions that open the form or delete a row and then reload the list. The
 * form closes its dialog with the stored truck as the result, and that object travels back through
 * the awaiting callers. While registering, it can fill its vehicle fields from a plate lookup, or
 * from the guided FIPE choice when the lookup brings nothing. Since widgets can be destroyed
 * during any wait, the coroutines watch them through QPointer and check before going on.
 */
#include "presentation/features/sales/balanceiro/widgets/caminhao_cadastro_dialog.h"

#include "core/utils/number_text.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source_trucks.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "presentation/widgets/selection/selection_row_menu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <memory>

namespace qv {

namespace {

using CamTexts = CaminhaoTexts;

// Gives the text a field starts with: empty without a truck or when the key has no present value,
// otherwise the value's text form. That way a number such as a year can be put in a line edit.
QString prefillOf(const std::optional<QJsonObject> &truck, const char *key) {
    if (!truck) {
        return {};
    }
    const QJsonValue value = truck->value(QLatin1String(key));
    return jsonIsPresent(value) ? jsonTextForm(value) : QString();
}

QLineEdit *truckField(QVBoxLayout *column, QWidget *parent, const QString &label, const QString &prefill,
                      const char *objectName) {
    auto *title = new QLabel(label, parent);
    column->addWidget(title);
    auto *field = new QLineEdit(prefill, parent);
    field->setObjectName(QLatin1String(objectName));
    field->setAccessibleName(label);
    // The buddy ties the label to the field, so a mnemonic in the label would move the focus
    // there.
    title->setBuddy(field);
    column->addWidget(field);
    return field;
}

void showTruckSnack(QWidget *context, const QString &text) {
    QuarvFeedback::showInfoSnack(context, text, CaminhaoCadastroForm::kSnackDuration);
}

void showTruckError(QWidget *context, const QString &text) {
    QuarvFeedback::showErrorSnack(context, text, CaminhaoCadastroForm::kSnackDuration);
}

}  // namespace

CaminhaoCadastroForm::CaminhaoCadastroForm(std::optional<QJsonObject> existente, SalesLocalDataSource client,
                                           QWidget *parent)
    : QWidget(parent), m_existente(std::move(existente)), m_client(std::move(client)) {
    setObjectName(QStringLiteral("caminhaoCadastroForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setMinimumWidth(440);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The hint and the search button further down exist just for a new truck. When editing,
    // m_buscar is never created here, and setSearching has to allow for that.
    if (!editando()) {
        auto *hint = new QLabel(CamTexts::dica, body);
        hint->setWordWrap(true);
        QPalette grey = hint->palette();
        grey.setColor(QPalette::WindowText, QColor(0x6B, 0x72, 0x80));
        hint->setPalette(grey);
        QFont small = hint->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        hint->setFont(small);
        column->addWidget(hint);
    }
    m_placa = truckField(column, body, CamTexts::placa,
                         SalesLocalDataSource::normalizarPlaca(prefillOf(m_existente, "placa")), "caminhaoPlaca");
    m_placa->setMaxLength(8);
    // The pattern lets the plate be typed with or without a hyphen: "ABC-1234" uses the full 8
    // characters. valores normalizes the text before it is sent.
    m_placa->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9-]{0,8}")), m_placa));
    // textEdited is emitted for the user's typing and not for setText, so writing the capitals
    // back does not run this handler again. setText moves the cursor to the end, so its position
    // is saved first; otherwise typing in the middle of the plate would jump.
    connect(m_placa, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = m_placa->cursorPosition();
            m_placa->setText(upper);
            m_placa->setCursorPosition(cursor);
        }
    });
    if (!editando()) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_buscar = new QPushButton(CamTexts::buscarDados, body);
        m_buscar->setObjectName(QStringLiteral("caminhaoBuscarDados"));
        connect(m_buscar, &QPushButton::clicked, this, [this] { spawn(buscarDados()); });
        row->addWidget(m_buscar);
        column->addLayout(row);
    }

    column->addWidget(new QLabel(CamTexts::proprietario, body));
    m_proprietario = new QComboBox(body);
    m_proprietario->setObjectName(QStringLiteral("caminhaoProprietario"));
    m_proprietario->addItem(QStringLiteral("Empresa"), QStringLiteral("EMPRESA"));
    m_proprietario->addItem(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"));
    column->addWidget(m_proprietario);
    // The client field sits in a widget of its own so that its label and input can be hidden
    // together when the company owns the truck.
    m_clienteRow = new QWidget(body);
    auto *clienteColumn = new QVBoxLayout(m_clienteRow);
    clienteColumn->setContentsMargins(0, 0, 0, 0);
    m_cliente = truckField(clienteColumn, m_clienteRow, CamTexts::clienteDono, prefillOf(m_existente, "cliente_nome"),
                           "caminhaoClienteDono");
    column->addWidget(m_clienteRow);

    m_marca = truckField(column, body, CamTexts::marca, prefillOf(m_existente, "marca"), "caminhaoMarca");
    m_modelo = truckField(column, body, CamTexts::modelo, prefillOf(m_existente, "modelo"), "caminhaoModelo");
    auto *pair = new QHBoxLayout;
    auto *anoColumn = new QVBoxLayout;
    auto *capacidadeColumn = new QVBoxLayout;
    m_ano = truckField(anoColumn, body, CamTexts::ano, prefillOf(m_existente, "ano"), "caminhaoAno");
    m_ano->setInputMethodHints(Qt::ImhDigitsOnly);
    m_capacidade = truckField(capacidadeColumn, body, CamTexts::capacidade, prefillOf(m_existente, "capacidade_kg"),
                              "caminhaoCapacidade");
    m_capacidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    pair->addLayout(anoColumn, 1);
    pair->addSpacing(12);
    pair->addLayout(capacidadeColumn, 1);
    column->addLayout(pair);
    m_tipoVeiculo = truckField(column, body, CamTexts::tipoVeiculo, prefillOf(m_existente, "tipo_veiculo"),
                               "caminhaoTipoVeiculo");
    m_descricao = truckField(column, body, CamTexts::descricao, prefillOf(m_existente, "descricao"), "caminhaoDescricao");
    column->addWidget(new QLabel(CamTexts::observacoes, body));
    m_observacoes = new QPlainTextEdit(prefillOf(m_existente, "observacoes"), body);
    m_observacoes->setObjectName(QStringLiteral("caminhaoObservacoes"));
    m_observacoes->setAccessibleName(CamTexts::observacoes);
    m_observacoes->setFixedHeight(m_observacoes->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(m_observacoes);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // Any stored owner type other than CLIENTE, including none at all, starts as EMPRESA.
    const QString tipo = prefillOf(m_existente, "proprietario_tipo").trimmed().toUpper();
    setProprietarioTipo(tipo == QLatin1String("CLIENTE") ? tipo : QStringLiteral("EMPRESA"));
    // Connected after the first call above, so the initial choice does not come back through the
    // signal.
    connect(m_proprietario, &QComboBox::currentIndexChanged, this,
            [this] { setProprietarioTipo(m_proprietario->currentData().toString()); });
    m_placa->setFocus();
}

void CaminhaoCadastroForm::setProprietarioTipo(const QString &tipo) {
    m_tipo = tipo.toUpper();
    const int index = m_proprietario->findData(m_tipo);
    // When the tipo differs from the shown entry, setCurrentIndex emits the signal that calls this
    // method again. That second pass finds the index already equal and stops there, so the calls
    // do not loop. The test for a negative index keeps an unknown type from clearing the
    // selection.
    if (index >= 0 && index != m_proprietario->currentIndex()) {
        m_proprietario->setCurrentIndex(index);
    }
    m_clienteRow->setVisible(m_tipo == QLatin1String("CLIENTE"));
}

SalesLocalDataSource::CaminhaoInput CaminhaoCadastroForm::valores() const {
    SalesLocalDataSource::CaminhaoInput input;
    input.placa = SalesLocalDataSource::normalizarPlaca(m_placa->text());
    input.proprietarioTipo = m_tipo;
    // The client's name is sent just for a client's truck. Text typed before switching back to the
    // company stays in the hidden field but is left out of the result.
    if (m_tipo == QLatin1String("CLIENTE")) {
        input.clienteNome = m_cliente->text().trimmed();
    }
    input.marca = m_marca->text().trimmed();
    input.modelo = m_modelo->text().trimmed();
    input.tipoVeiculo = m_tipoVeiculo->text().trimmed();
    input.descricao = m_descricao->text().trimmed();
    input.observacoes = m_observacoes->toPlainText().trimmed();
    bool ok = false;
    // The year is set only when the whole trimmed text is an integer: "2015" gives 2015, while an
    // empty field or "2015a" leaves it unset. The capacity below is likewise left unset when it
    // cannot be read.
    const int ano = m_ano->text().trimmed().toInt(&ok);
    if (ok) {
        input.ano = ano;
    }
    if (const std::optional<double> kg = readQuantity(m_capacidade->text(), 3).value()) {
        input.capacidadeKg = *kg;
    }
    return input;
}

QCoro::Task<> CaminhaoCadastroForm::salvar() {
    // A second call during a running save returns at once. The flag is raised before the first
    // wait, so two quick clicks cannot both reach the service.
    if (m_saving) {
        co_return;
    }
    SalesLocalDataSource::CaminhaoInput input = valores();
    if (input.placa.isEmpty()) {
        co_return;
    }
    if (m_tipo == QLatin1String("CLIENTE") && input.clienteNome.isEmpty()) {
        showTruckSnack(this, CamTexts::informeCliente);
        co_return;
    }
    const QPointer<CaminhaoCadastroForm> self(this);
    // Copied because input is moved into the create request, while the plate is needed for the
    // lookup before it.
    const QString placa = input.placa;
    m_saving = true;
    Q_EMIT savingChanged(true);
    std::optional<QJsonObject> stored;
    std::exception_ptr failure;
    try {
        if (editando()) {
            const QString id = QString::number(caminhaoIdDe(m_existente->value(QLatin1String("id"))));
            auto updating = m_client.updateCaminhao(id, std::move(input));
            stored = co_await std::move(updating);
        } else {
            // A plate already registered makes the stored truck the result, and nothing is
            // created. In that case the values typed in the form are not sent.
            auto finding = m_client.findCaminhaoByPlaca(placa);
            std::optional<QJsonObject> existing = co_await std::move(finding);
            if (existing) {
                stored = std::move(existing);
            } else if (self) {
                // m_client belongs to the form, so the request is made only if the form survived
                // the lookup.
                auto creating = m_client.createCaminhao(std::move(input));
                stored = co_await std::move(creating);
            }
        }
    } catch (...) {
        // Kept for later because the recovery below awaits another lookup, which C++ does not
        // permit inside a catch handler.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        const QString text = userFacingError(failure);
        const QString lower = text.toLower();
        // The refusal is recognised by its text: a message such as "Placa já existe" holds both
        // "placa" and "exist" once lowered. The truck is then looked up, and if found it becomes
        // the result and the failure is dropped. If the lookup fails or finds nothing, the first
        // error is shown.
        if (lower.contains(QLatin1String("placa")) && lower.contains(QLatin1String("exist"))) {
            std::optional<QJsonObject> existing;
            try {
                auto finding = m_client.findCaminhaoByPlaca(m_placa->text());
                existing = co_await std::move(finding);
            } catch (...) {
            }
            if (!self) {
                co_return;
            }
            if (existing) {
                stored = std::move(existing);
                failure = nullptr;
            }
        }
        if (failure) {
            // A failed save clears the flag and signals the end of saving, but leaves the dialog
            // open with the typed values, so the user can try again.
            m_saving = false;
            Q_EMIT savingChanged(false);
            showTruckError(this, text);
            co_return;
        }
    }
    m_saving = false;
    Q_EMIT savingChanged(false);
    if (!stored) {
        co_return;
    }
    // The stored record goes out as the dialog's result, which is how the callers waiting on the
    // dialog receive it.
    closeQuarvDialog(this, QVariant(*stored));
}

void CaminhaoCadastroForm::setSearching(bool searching) {
    m_searching = searching;
    // The button does not exist when editing.
    if (m_buscar) {
        m_buscar->setEnabled(!searching);
        m_buscar->setText(searching ? CamTexts::buscando : CamTexts::buscarDados);
    }
}

// The current texts are copied out, the vehicle data is applied to the copy, and the outcome is
// written back. What replaces what is decided in aplicarDadosVeiculo, not here.
void CaminhaoCadastroForm::aplicar(const QJsonObject &dados) {
    CaminhaoCamposVeiculo campos{m_marca->text(),       m_modelo->text(),    m_ano->text(),
                                 m_tipoVeiculo->text(), m_descricao->text(), m_capacidade->text()};
    aplicarDadosVeiculo(dados, campos);
    const std::pair<QLineEdit *, QString> writes[] = {
        {m_marca, campos.marca},           {m_modelo, campos.modelo},       {m_ano, campos.ano},
        {m_tipoVeiculo, campos.tipoVeiculo}, {m_descricao, campos.descricao}, {m_capacidade, campos.capacidade},
    };
    for (const auto &[field, text] : writes) {
        // Unchanged fields are skipped because setText resets the cursor, the selection and the
        // undo history even for the same text.
        if (field->text() != text) {
            field->setText(text);
        }
    }
}

QCoro::Task<> CaminhaoCadastroForm::buscarDados() {
    if (m_searching) {
        co_return;
    }
    const QString placa = SalesLocalDataSource::normalizarPlaca(m_placa->text());
    // Counted on the normalized plate: five characters such as "ABC12" are refused before any
    // request.
    if (placa.size() < 6) {
        showTruckSnack(this, CamTexts::informePlaca);
        co_return;
    }
    const QPointer<CaminhaoCadastroForm> self(this);
    setSearching(true);
    // This lookup serves just to tell the user that the plate is registered. Its outcome does not
    // stop the search, and a failure is ignored.
    try {
        auto finding = m_client.findCaminhaoByPlaca(placa);
        const std::optional<QJsonObject> existing = co_await std::move(finding);
        if (existing && self) {
            showTruckSnack(this, CamTexts::placaJaCadastrada(placa));
        }
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    std::optional<QJsonObject> dados;
    // Handlers are tried in order, so the one for MessageError has to stay ahead of the general
    // one to pass on its own message. After an error is shown, dados is still empty and the search
    // goes on to the guided choice.
    try {
        auto consulting = m_client.consultarVeiculoPorPlaca(placa);
        dados = co_await std::move(consulting);
    } catch (const MessageError &error) {
        if (self) {
            showTruckError(this, mensagemConsultaPlaca(error.message()));
        }
    } catch (const std::exception &error) {
        if (self) {
            showTruckError(this, mensagemConsultaPlaca(userFacingError(error)));
        }
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    if (dados) {
        aplicar(*dados);
        showTruckSnack(this, CamTexts::dadosPreenchidos);
        setSearching(false);
        co_return;
    }
    // Reached when the consultation failed or found nothing. The button stays disabled until this
    // choice is over, since setSearching(false) comes after it.
    auto choosing = dialogoFipeAssistida(this, m_client);
    const std::optional<QJsonObject> fipe = co_await std::move(choosing);
    if (!self) {
        co_return;
    }
    if (fipe) {
        aplicar(*fipe);
    }
    setSearching(false);
}

QCoro::Task<std::optional<QJsonObject>> mostrarDialogoCadastroCaminhao(QWidget *context,
                                                                       std::optional<QJsonObject> existente,
                                                                       SalesLocalDataSource client) {
    auto *form = new CaminhaoCadastroForm(std::move(existente), std::move(client));
    // Read once here because both the title and the button text depend on it.
    const bool editing = form->editando();
    return showFormDialog<QJsonObject>(context, form, &CaminhaoCadastroForm::salvar,
                                       {.type = QuarvDialogType::balanceiro,
                                        .title = editing ? CamTexts::tituloEditar : CamTexts::tituloNovo,
                                        .maxWidth = 520},
                                       editing ? CamTexts::salvar : CamTexts::cadastrar, {.barrierDismissible = true});
}

namespace {

QString fipeText(const QJsonObject &item, const char *key) {
    const QJsonValue value = item.value(QLatin1String(key));
    return jsonIsPresent(value) ? jsonTextForm(value) : QString();
}

SelectionDialogOptions<QJsonObject> fipeSelectionOptions() {
    SelectionDialogOptions<QJsonObject> options;
    options.pageSize = 80;
    options.itemLabel = [](const QJsonObject &item) { return fipeText(item, "nome"); };
    return options;
}

// The selection dialog takes a task, while these lists are already read. Wrapping them lets the
// caller deal with failures and empty lists before a dialog opens.
QCoro::Task<QList<QJsonObject>> fipeReady(QList<QJsonObject> items) { co_return items; }

// A FIPE list, or none after its failure was shown.
QCoro::Task<std::optional<QList<QJsonObject>>> fipeList(QWidget *context, QCoro::Task<QList<QJsonObject>> request) {
    const QPointer<QWidget> alive(context);
    try {
        QList<QJsonObject> items = co_await std::move(request);
        co_return items;
    } catch (const std::exception &error) {
        if (alive) {
            showTruckError(alive, userFacingError(error));
        }
    } catch (...) {
        if (alive) {
            showTruckError(alive, defaultErrorFallback());
        }
    }
    co_return std::nullopt;
}

}  // namespace

// Walks through kind, brand, model and year, each list depending on the choices before it.
// Cancelling any step, a failed request or a destroyed context ends with no value, so the form is
// left unchanged.
QCoro::Task<std::optional<QJsonObject>> dialogoFipeAssistida(QWidget *context, SalesLocalDataSource client) {
    const QPointer<QWidget> alive(context);
    QuarvDialogOptions ask;
    ask.message = CamTexts::fipeTexto;
    ask.actions = QList<QuarvDialogAction>{
        {QStringLiteral("Cancelar"), QVariant(), false, false},
        {CamTexts::fipeCarros, QVariant(QStringLiteral("carros")), false, false},
        {CamTexts::fipeCaminhoes, QVariant(QStringLiteral("caminhoes")), true, false},
    };
    auto asking = showQuarvDialog(context, CamTexts::fipeTitulo, QuarvDialogType::info, std::move(ask));
    const std::optional<QVariant> kind = co_await std::move(asking);
    // Closing the dialog may give no value, and the cancel action carries an invalid QVariant;
    // both end the choice here. What remains is "carros" or "caminhoes", which goes into the three
    // list requests.
    if (!alive || !kind || !kind->isValid() || kind->toString().isEmpty()) {
        co_return std::nullopt;
    }
    const QString tipo = kind->toString();

    auto marcasRequest = client.listFipeMarcas(tipo);
    auto readingMarcas = fipeList(alive, std::move(marcasRequest));
    const std::optional<QList<QJsonObject>> marcas = co_await std::move(readingMarcas);
    if (!alive || !marcas) {
        co_return std::nullopt;
    }
    if (marcas->isEmpty()) {
        showTruckSnack(alive, CamTexts::semMarcas);
        co_return std::nullopt;
    }
    auto marcasReady = fipeReady(*marcas);
    auto pickingMarca = showSelectionDialog<QJsonObject>(alive, std::move(marcasReady), CamTexts::fipeMarca,
                                                         fipeSelectionOptions());
    const std::optional<QJsonObject> marca = co_await std::move(pickingMarca);
    if (!alive || !marca) {
        co_return std::nullopt;
    }
    const QString marcaCodigo = fipeText(*marca, "codigo");
    const QString marcaNome = fipeText(*marca, "nome");

    auto modelosRequest = client.listFipeModelos(marcaCodigo, tipo);
    auto readingModelos = fipeList(alive, std::move(modelosRequest));
    const std::optional<QList<QJsonObject>> modelos = co_await std::move(readingModelos);
    if (!alive || !modelos) {
        co_return std::nullopt;
    }
    if (modelos->isEmpty()) {
        showTruckSnack(alive, CamTexts::semModelos(marcaNome));
        co_return std::nullopt;
    }
    auto modelosReady = fipeReady(*modelos);
    auto pickingModelo = showSelectionDialog<QJsonObject>(alive, std::move(modelosReady),
                                                          CamTexts::fipeModelo(marcaNome), fipeSelectionOptions());
    const std::optional<QJsonObject> modelo = co_await std::move(pickingModelo);
    if (!alive || !modelo) {
        co_return std::nullopt;
    }
    const QString modeloCodigo = fipeText(*modelo, "codigo");
    const QString modeloNome = fipeText(*modelo, "nome");

    auto anosRequest = client.listFipeAnos(marcaCodigo, modeloCodigo, tipo);
    auto readingAnos = fipeList(alive, std::move(anosRequest));
    const std::optional<QList<QJsonObject>> anos = co_await std::move(readingAnos);
    if (!alive || !anos) {
        co_return std::nullopt;
    }
    // Unlike missing brands or models, missing years do not end the choice: the brand and model
    // are still returned, without a year.
    if (anos->isEmpty()) {
        co_return dadosVeiculoFipe(marcaNome, modeloNome, tipo, std::nullopt);
    }
    auto anosReady = fipeReady(*anos);
    auto pickingAno = showSelectionDialog<QJsonObject>(alive, std::move(anosReady), CamTexts::fipeAno,
                                                       fipeSelectionOptions());
    const std::optional<QJsonObject> ano = co_await std::move(pickingAno);
    if (!alive || !ano) {
        co_return std::nullopt;
    }
    // An entry whose year cannot be read gives no value, and the result is then built as if there
    // were no years.
    const std::optional<qint64> anoValor = jsonIdFromText(ano->value(QLatin1String("ano")));
    co_return dadosVeiculoFipe(marcaNome, modeloNome, tipo, anoValor);
}

namespace {

// Shared by the picker and its row actions. Each holds a shared_ptr, so the configuration lives as
// long as any of them is still waiting, while the QPointer tells whether the widget that opened
// the picker still exists.
struct CaminhaoPickerSession {
    CaminhaoPickerConfig config;
    QPointer<QWidget> context;
};

QCoro::Task<> editarCaminhaoDaLista(std::shared_ptr<CaminhaoPickerSession> session, QPointer<QWidget> row,
                                    QJsonObject caminhao, std::function<QCoro::Task<>()> reload) {
    auto editing = mostrarDialogoCadastroCaminhao(row, caminhao, session->config.client);
    const std::optional<QJsonObject> edited = co_await std::move(editing);
    // No result means that the dialog was closed without saving, so there is nothing to reload.
    if (!edited || !session->context) {
        co_return;
    }
    co_await reload();
}

QCoro::Task<> excluirCaminhaoDaLista(std::shared_ptr<CaminhaoPickerSession> session, QPointer<QWidget> row,
                                     QJsonObject caminhao, std::function<QCoro::Task<>()> reload) {
    const qint64 id = caminhaoIdDe(caminhao.value(QLatin1String("id")));
    // Without a positive id there is nothing to address the deletion to, so not even the question
    // appears.
    if (id <= 0) {
        co_return;
    }
    QuarvConfirmActionOptions options;
    options.destructive = true;
    const QString mensagem = CamTexts::excluirMensagem(caminhaoRotuloLista(caminhao));
    auto asking = showConfirmActionDialog(row, CamTexts::excluirTitulo, mensagem, QStringLiteral("Excluir"), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !session->context) {
        co_return;
    }
    try {
        auto deleting = session->config.client.softDeleteCaminhao(QString::number(id));
        co_await std::move(deleting);
    } catch (...) {
        if (session->context) {
            showTruckError(session->context, userFacingError(std::current_exception()));
        }
        // After a failed deletion the list is not reloaded and the current truck is not touched.
        co_return;
    }
    if (!session->context) {
        co_return;
    }
    // Asked for after the deletion, so it reflects the choice at that moment. If truck 12 was
    // deleted and is also the current one, aoExcluirAtual runs before the reload; deleting 15
    // leaves the current choice alone. Both callbacks are tested first because calling an empty
    // std::function throws.
    const std::optional<qint64> atual =
        session->config.caminhaoAtualId ? session->config.caminhaoAtualId() : std::nullopt;
    if (atual && *atual == id && session->config.aoExcluirAtual) {
        session->config.aoExcluirAtual();
    }
    co_await reload();
}

}  // namespace

QCoro::Task<> selecionarCaminhao(QWidget *context, CaminhaoPickerConfig config) {
    auto session = std::make_shared<CaminhaoPickerSession>();
    session->config = std::move(config);
    session->context = context;

    SelectionDialogOptions<QJsonObject> options;
    options.pageSize = 50;
    options.itemLabel = [](const QJsonObject &caminhao) { return caminhaoRotuloLista(caminhao); };
    // The lambda keeps its own copy of the client, and mutable is what makes that copy non-const
    // inside it.
    options.reloadItems = [client = session->config.client]() mutable { return client.listCaminhoes(); };
    // Without this permission the dialog offers neither the create button nor the row menu and
    // serves for choosing alone.
    if (session->config.podeGerenciar) {
        options.createButtonLabel = CamTexts::novoCadastro;
        options.onCreateAndSelect = [client = session->config.client](QWidget *dialogContext) {
            return mostrarDialogoCadastroCaminhao(dialogContext, std::nullopt, client);
        };
        // Each bound function stores its own shared_ptr to the session; the row, the truck and the
        // reload function are supplied when the menu entry is used.
        options.itemTrailingBuilder = selectionRowEditDeleteBuilder<QJsonObject>(
            QStringLiteral("caminhaoAcoes"), std::bind_front(editarCaminhaoDaLista, session),
            std::bind_front(excluirCaminhaoDaLista, session));
    }
    auto lista = session->config.client.listCaminhoes();
    auto choosing = showSelectionDialog<QJsonObject>(context, std::move(lista), CamTexts::selecionar, std::move(options));
    const std::optional<QJsonObject> escolhido = co_await std::move(choosing);
    // The callback runs only for a real choice and while the opening widget still exists.
    if (!escolhido || !session->context || !session->config.aoEscolher) {
        co_return;
    }
    session->config.aoEscolher(*escolhido);
}

}  // namespace qv
