/*
 * Records a fuelling: a form with three linked amounts, an optional vehicle, the station and
 * notes. Typing in one amount goes through recalcular, which may fill in another, while the
 * vehicle list loads in the background and its selector appears when that load ends. Saving
 * validates the texts, builds the record from them and from the chosen vehicle, sends it, and
 * closes the page on success. After a failure the page stays open with what was typed. Both
 * coroutines await through guarded and return at once on an empty result, without touching the
 * screen's members again.
 */
#include "presentation/features/coletas/view/coletas_abastecimento_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/view/coletas_page_close.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::StringLiterals;

namespace qv {

using AbastTexts = ColetasAbastecimentoTexts;

namespace {

constexpr std::chrono::milliseconds kAbastMessage{ColetasAbastecimentoScreen::kMessageMs};

// Adds a labelled field to the column. The inner line edit gets the field's object name plus
// "Edit", for example "coletasAbastecimentoLitrosEdit", so the two can be looked up separately.
// Most of the screen works with that line edit alone, which is why the callers keep only it.
FormTextField *abastecimentoField(QVBoxLayout *column, QWidget *parent, const QString &label, Qt::InputMethodHints hints,
                        const QString &objectName) {
    auto *field = new FormTextField({.label = label, .inputHints = hints}, parent);
    field->setObjectName(objectName);
    field->lineEdit()->setObjectName(objectName + u"Edit"_s);
    column->addWidget(field);
    return field;
}

}  // namespace

ColetasAbastecimentoScreen::ColetasAbastecimentoScreen(AppScope &, QWidget *parent)
    : QWidget(parent), m_client(std::make_unique<ColetasRemoteDataSource>()) {
    setObjectName(u"coletasAbastecimentoScreen"_s);
    const ScreenPageFrame frame(
        this, {.titleBar = ScreenTitleBar::Options{.title = AbastTexts::kTitulo,
                                                   .objectName = u"coletasAbastecimentoBar"_s,
                                                   .backToolTip = u"Voltar"_s,
                                                   .backObjectName = u"coletasAbastecimentoBack"_s},
               .column = ScreenPageFrame::ColumnOptions{.margins = {16, 16, 16, 24}, .spacing = 12}});
    connect(frame.titleBar(), &ScreenTitleBar::backClicked, this, [this] { fechar(); });
    QWidget *content = frame.content();
    QVBoxLayout *column = frame.contentLayout();

    auto *dica = new QLabel(AbastTexts::kDica, content);
    dica->setTextFormat(Qt::PlainText);
    dica->setWordWrap(true);
    column->addWidget(dica);

    m_veiculoLabel = new QLabel(AbastTexts::kVeiculo, content);
    m_veiculoLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_veiculoLabel);
    m_veiculo = new QComboBox(content);
    m_veiculo->setObjectName(u"coletasAbastecimentoVeiculo"_s);
    m_veiculo->setAccessibleName(AbastTexts::kVeiculo);
    m_veiculo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_veiculoLabel->setBuddy(m_veiculo);
    column->addWidget(m_veiculo);
    // Label and selector stay hidden until preencherVeiculos shows them; the rest of the form can
    // be filled in meanwhile.
    m_veiculoLabel->hide();
    m_veiculo->hide();
    // activated is emitted for a choice made by the user, not for changes made in code, so
    // refilling the box in preencherVeiculos does not run escolherVeiculo.
    connect(m_veiculo, &QComboBox::activated, this, [this](int index) { escolherVeiculo(index); });

    const Qt::InputMethodHints decimal = Qt::ImhFormattedNumbersOnly;
    m_valorLitro = abastecimentoField(column, content, abastecimentoCampoRotulo(AbastecimentoCampo::valorLitro), decimal,
                            u"coletasAbastecimentoValorLitro"_s)
                       ->lineEdit();
    m_litros = abastecimentoField(column, content, abastecimentoCampoRotulo(AbastecimentoCampo::litros), decimal,
                        u"coletasAbastecimentoLitros"_s)
                   ->lineEdit();
    m_total = abastecimentoField(column, content, abastecimentoCampoRotulo(AbastecimentoCampo::total), decimal,
                       u"coletasAbastecimentoTotal"_s)
                  ->lineEdit();
    m_posto = abastecimentoField(column, content, AbastTexts::kPosto, Qt::ImhNone, u"coletasAbastecimentoPosto"_s)->lineEdit();
    m_observacoes =
        abastecimentoField(column, content, AbastTexts::kObservacoes, Qt::ImhNone, u"coletasAbastecimentoObservacoes"_s)->lineEdit();

    // Only what the driver types computes: the values written here emit no
    // textEdited, so a computed field never starts a computation of its own.
    for (const AbastecimentoCampo c :
         {AbastecimentoCampo::valorLitro, AbastecimentoCampo::litros, AbastecimentoCampo::total}) {
        connect(campo(c), &QLineEdit::textEdited, this, [this, c] { recalcular(c); });
    }

    m_salvar = new QuarvDialogPrimaryButton(
        {.label = AbastTexts::kSalvar, .onPressed = [this] { spawn(salvar()); }, .fullWidth = true}, content);
    m_salvar->setObjectName(u"coletasAbastecimentoSalvar"_s);
    column->addWidget(m_salvar);
    column->addStretch(1);
    // Giving focus to the screen puts the cursor in the price per litre.
    setFocusProxy(m_valorLitro);

    // Started last because the coroutine ends by filling and showing widgets that have to exist by
    // then.
    spawn(carregarVeiculos());
}

ColetasAbastecimentoScreen::~ColetasAbastecimentoScreen() = default;

// Maps an amount to its line edit, so that recalcular and salvar can work with the field that a
// helper names. The return after the switch covers a value outside the three enumerators, which
// would otherwise leave the function without a result.
QLineEdit *ColetasAbastecimentoScreen::campo(AbastecimentoCampo c) const {
    switch (c) {
    case AbastecimentoCampo::valorLitro:
        return m_valorLitro;
    case AbastecimentoCampo::litros:
        return m_litros;
    case AbastecimentoCampo::total:
        return m_total;
    }
    return m_total;
}

QCoro::Task<> ColetasAbastecimentoScreen::carregarVeiculos() {
    QList<QJsonObject> veiculos;
    try {
        auto loading = m_client->listVeiculosEmpresa();
        const std::optional<QList<QJsonObject>> loaded = co_await guarded(this, std::move(loading));
        if (!loaded) {
            co_return;
        }
        // Copied into the local list first: if the call throws, the list stays empty and the code
        // below still runs, leaving a selector whose one entry is "not informed".
        veiculos = *loaded;
    } catch (...) {
        // Silent: the driver can still record the fuelling without a vehicle.
    }
    m_veiculos = veiculos;
    m_loadingVeiculos = false;
    preencherVeiculos();
}

void ColetasAbastecimentoScreen::preencherVeiculos() {
    m_veiculo->clear();
    // This entry must stay first and without item data, because escolherVeiculo takes index 0 to
    // mean that no vehicle is chosen. The vehicles follow from index 1, each with its id as item
    // data.
    m_veiculo->addItem(AbastTexts::kNaoInformado);
    for (const VeiculoOpcao &opcao : veiculoOpcoes(m_veiculos)) {
        m_veiculo->addItem(opcao.rotulo, opcao.id);
    }
    m_veiculo->setCurrentIndex(0);
    m_veiculoLabel->show();
    m_veiculo->show();
}

void ColetasAbastecimentoScreen::escolherVeiculo(int index) {
    // Both values are cleared before anything else, so they change together. Going from a vehicle
    // at index 2 back to index 0 leaves neither its id nor its plate behind for salvar to send.
    m_selectedVeiculo.reset();
    m_placa.reset();
    if (index <= 0) {
        return;
    }
    const qint64 id = m_veiculo->itemData(index).toLongLong();
    m_selectedVeiculo = id;
    m_placa = placaDoVeiculo(m_veiculos, id);
}

// Passes the current texts of the three amounts, together with the one just edited, to
// calcularAbastecimento, which answers with the field to fill and its text. With no answer the
// fields stay as they are. m_computing is set around the write, so a call arriving during it
// returns at once.
void ColetasAbastecimentoScreen::recalcular(AbastecimentoCampo alterado) {
    if (m_computing) {
        return;
    }
    const std::optional<AbastecimentoCalculo> calculo =
        calcularAbastecimento(alterado, {m_valorLitro->text(), m_litros->text(), m_total->text()});
    if (!calculo) {
        return;
    }
    m_computing = true;
    campo(calculo->campo)->setText(calculo->texto);
    m_computing = false;
}

// Keeps the flag and the button in step: the disabled button stops further clicks, and the flag
// stops salvar itself however it is reached.
void ColetasAbastecimentoScreen::setSaving(bool saving) {
    m_saving = saving;
    m_salvar->setEnabled(!saving);
}

QCoro::Task<> ColetasAbastecimentoScreen::salvar() {
    if (m_saving) {
        co_return;
    }
    // The texts are read once, so the checks and the record below work from the same input even if
    // a field is edited later.
    const AbastecimentoValores valores{m_valorLitro->text(), m_litros->text(), m_total->text()};
    const std::optional<double> litros = readAbastecimentoNumero(valores.litros);
    const std::optional<qint64> totalCentavos = readAbastecimentoTotalCentavos(valores.total);
    // Refuses only when neither the litres nor the total can be read; a price per litre alone is
    // not enough. A total that reads as a number but gives no cents gets past this test and is
    // left to the check of each field below.
    if (!litros && !totalCentavos && !readAbastecimentoNumero(valores.total)) {
        QuarvFeedback::showErrorSnack(this, AbastTexts::kInformeLitrosOuTotal, kAbastMessage);
        co_return;
    }
    // A value typed but not readable is never dropped from the record quietly.
    if (const std::optional<AbastecimentoCampo> ilegivel = abastecimentoCampoIlegivel(valores)) {
        QuarvFeedback::showErrorSnack(this, AbastTexts::kCampoInvalido.arg(abastecimentoCampoRotulo(*ilegivel)), kAbastMessage);
        campo(*ilegivel)->setFocus();
        co_return;
    }

    ColetasAbastecimentoDados dados;
    dados.litros = litros;
    dados.observacoes = textoOuNada(m_observacoes->text());
    dados.posto = textoOuNada(m_posto->text());
    if (totalCentavos) {
        // The total is read in whole cents and sent in currency units: 12345 becomes 123.45.
        // Dividing by 100.0 keeps the cents, which an integer division would drop.
        dados.valorTotal = static_cast<double>(*totalCentavos) / 100.0;
    }
    dados.valorLitro = readAbastecimentoNumero(valores.valorLitro);
    // Vehicle and plate may both be empty here: the vehicle is optional, and the list may not have
    // loaded.
    dados.veiculoId = m_selectedVeiculo;
    dados.placa = m_placa;

    // Comes after every check, so the early returns above leave the button enabled.
    setSaving(true);
    QString failure;
    try {
        auto sending = m_client->registrarAbastecimento(std::move(dados));
        const std::optional<QJsonObject> sent = co_await guarded(this, std::move(sending));
        if (!sent) {
            co_return;
        }
    } catch (...) {
        // The catch only stores the text; failure stays empty unless the call throws, and the code
        // below picks the outcome from that.
        failure = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    if (failure.isEmpty()) {
        QuarvFeedback::showSuccessSnack(this, AbastTexts::kRegistrado, kAbastMessage);
        setSaving(false);
        // Closing is the last step, after the message and the button, so no member is used once
        // the page has been told to close.
        fechar();
        co_return;
    }
    QuarvFeedback::showErrorSnack(this, failure, kAbastMessage);
    setSaving(false);
}

void ColetasAbastecimentoScreen::fechar() { closeColetasPage(this); }

}  // namespace qv
