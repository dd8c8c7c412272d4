/*
 * Lets a user record the delivery of a stock item from a small form with four faces: loading,
 * error, empty and form. State lives in the members, and render() and renderForm() copy it into
 * the widgets, so handlers change a member first and then render. carregar() reads items, balances
 * and employees, then hands the chosen item to trocarItem(), which reads its variations and
 * balance. entregar() checks the fields, asks for confirmation, sends the movement and reloads
 * silently. The reads are coroutines that may overlap, so a load number and a counter of pending
 * switches decide what may be written and when the button works.
 */
#include "presentation/widgets/quick_epi_delivery_panel.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace qv {

namespace {

// The three answer texts also serve as keys: chip() finds a button by comparing against them.
struct QuickEpiTexts {
    static inline const QString erroCarga = QStringLiteral("Nao foi possivel carregar o estoque de suprimentos.");
    static inline const QString tentarDeNovo = QStringLiteral("Tentar de novo");
    static inline const QString semItens = QStringLiteral("Nenhum item com saldo no estoque de suprimentos.");
    static inline const QString item = QStringLiteral("Item");
    static inline const QString variacao = QStringLiteral("Variacao");
    static inline const QString destino = QStringLiteral("Destino");
    static inline const QString colaborador = QStringLiteral("Colaborador");
    static inline const QString consumo = QStringLiteral("Consumo proprio");
    static inline const QString colaboradorObrigatorio = QStringLiteral("Colaborador (obrigatorio)");
    static inline const QString devolvido = QStringLiteral("EPI anterior foi devolvido?");
    static inline const QString sim = QStringLiteral("Sim");
    static inline const QString nao = QStringLiteral("Nao");
    static inline const QString na = QStringLiteral("N/A");
    static inline const QString quantidade = QStringLiteral("Quantidade");
    static inline const QString saldoAtual = QStringLiteral("Saldo atual: ");
    static inline const QString descricao = QStringLiteral("Descricao (opcional)");
    static inline const QString descricaoDica = QStringLiteral("Ex.: cliente, terceiro ou observacao");
    static inline const QString registrar = QStringLiteral("Registrar entrega");
    static inline const QString registrada = QStringLiteral("Entrega de EPI registrada");
    static inline const QString falha = QStringLiteral("Falha ao registrar a entrega");
    static inline const QString confirmar = QStringLiteral("Confirmar entrega");
};

// Returned without a parent; the layout it is added to gives it one.
QLabel *caption(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(12, QFont::Medium));
    return label;
}

// A drop-down that keeps the field's width and ends long labels with an
// ellipsis, in the list too.
QComboBox *dropDown() {
    auto *combo = new QComboBox;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->view()->setTextElideMode(Qt::ElideRight);
    return combo;
}

QPushButton *choiceChip(const QString &text) {
    auto *chip = new QPushButton(text);
    chip->setCheckable(true);
    // Inside a dialog, an auto-default button would be pressed by Enter; a chip should change on a
    // direct choice.
    chip->setAutoDefault(false);
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

// The -1 for a missing value can go straight to setCurrentIndex(), which then selects nothing.
int indexOfData(const QComboBox *combo, qint64 value) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toLongLong() == value) {
            return i;
        }
    }
    return -1;
}

// Read at the moment of the delivery, so it names whoever is signed in then; without a user the
// movement carries "unknown".
QString loginAtual() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    return user ? user->usuarioLogin : QStringLiteral("unknown");
}

}  // namespace

QuickEpiDeliveryPanel::QuickEpiDeliveryPanel(std::function<void()> onInteraction, QWidget *parent)
    : QWidget(parent), m_onInteraction(std::move(onInteraction)) {
    // The widgets must exist before render() fills them.
    buildUi();
    render();
    // The first load starts once the panel has been laid out and drawn.
    QPointer<QuickEpiDeliveryPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            spawn(self->carregar({}));
        }
    });
}

// The child fields are destroyed by the QWidget base, after this class's members are gone. A
// signal from them at that point would reach marcarInteracao() and a callback that no longer
// exists, so the connections are cut here.
QuickEpiDeliveryPanel::~QuickEpiDeliveryPanel() {
    // The fields' own changes while they go are no interaction.
    if (m_quantidade) {
        disconnect(m_quantidade, nullptr, this, nullptr);
    }
    if (m_descricao) {
        disconnect(m_descricao, nullptr, this, nullptr);
    }
}

// The order sets the priority: a running load hides an old error, and an error hides an empty
// list. A silent load leaves m_carregando alone, so the form can stay in view during it.
QuickEpiDeliveryPanel::Face QuickEpiDeliveryPanel::face() const {
    if (m_carregando) {
        return Face::loading;
    }
    if (m_erro) {
        return Face::error;
    }
    if (m_itens.isEmpty()) {
        return Face::empty;
    }
    return Face::form;
}

QPushButton *QuickEpiDeliveryPanel::chip(const QString &label) const {
    if (label == QuickEpiTexts::sim) {
        return m_chipSim;
    }
    if (label == QuickEpiTexts::nao) {
        return m_chipNao;
    }
    if (label == QuickEpiTexts::na) {
        return m_chipNa;
    }
    return nullptr;
}

// The pages are added as loading, error, empty, form. render() picks them by the positions 0 to 3,
// so a new page in between would shift those numbers.
void QuickEpiDeliveryPanel::buildUi() {
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_faces = new QStackedWidget;
    column->addWidget(m_faces);

    // Loading.
    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new QuarvProgressRing(32, colors.primary), 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_faces->addWidget(loading);

    // Error.
    auto *error = new QWidget;
    auto *errorColumn = new QVBoxLayout(error);
    errorColumn->setSpacing(8);
    errorColumn->addStretch(1);
    m_erroTexto = new QLabel;
    m_erroTexto->setTextFormat(Qt::PlainText);
    m_erroTexto->setWordWrap(true);
    m_erroTexto->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_erroTexto);
    auto *retry = new QPushButton(QuickEpiTexts::tentarDeNovo);
    retry->setFlat(true);
    retry->setAutoDefault(false);
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, [this] { spawn(carregar({})); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_faces->addWidget(error);

    // Empty.
    auto *empty = new QLabel(QuickEpiTexts::semItens);
    empty->setTextFormat(Qt::PlainText);
    empty->setWordWrap(true);
    empty->setAlignment(Qt::AlignCenter);
    m_faces->addWidget(empty);

    m_faces->addWidget(buildForm());
}

// The fields scroll, while the register button sits below the scroll area and stays in reach on a
// low panel.
QWidget *QuickEpiDeliveryPanel::buildForm() {
    auto *form = new QWidget;
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);

    // Returns the box around caption and field, so that hiding the box hides both.
    auto labelled = [](const QString &label, QWidget *field) {
        auto *box = new QWidget;
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(2);
        boxColumn->addWidget(caption(label));
        boxColumn->addWidget(field);
        return box;
    };

    m_item = dropDown();
    // activated is sent for a user's choice and not for setCurrentIndex(), so filling the list in
    // renderForm() starts no new read.
    connect(m_item, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_item->itemData(index);
        if (id.isValid()) {
            spawn(aoTrocarItem(id.toLongLong()));
        }
    });
    column->addWidget(labelled(QuickEpiTexts::item, m_item));

    m_variacao = dropDown();
    connect(m_variacao, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_variacao->itemData(index);
        if (id.isValid()) {
            spawn(aoTrocarVariacao(id.toLongLong()));
        }
    });
    // Kept as a member because renderForm() hides the whole box for an item without variations.
    m_variacaoBox = labelled(QuickEpiTexts::variacao, m_variacao);
    column->addWidget(m_variacaoBox);

    m_destinoCampo = dropDown();
    // The shown text and the value sent are separate: the item data holds the destination code.
    // renderForm() counts on this order, with the employee at 0 and own consumption at 1.
    m_destinoCampo->addItem(QuickEpiTexts::colaborador, QString(kEpiDestinoColaborador));
    m_destinoCampo->addItem(QuickEpiTexts::consumo, QString(kEpiDestinoConsumo));
    connect(m_destinoCampo, &QComboBox::activated, this, [this](int index) {
        const QString value = m_destinoCampo->itemData(index).toString();
        m_destino = value.isEmpty() ? QString(kEpiDestinoColaborador) : value;
        // The employee list disappears for other destinations, so a choice made earlier is dropped
        // and not sent unseen.
        if (m_destino != kEpiDestinoColaborador) {
            m_codigoFuncionario.reset();
        }
        marcarInteracao();
        // Shows or hides the employee block for the new destination.
        renderForm();
    });
    column->addWidget(labelled(QuickEpiTexts::destino, m_destinoCampo));

    m_colaboradorBox = new QWidget;
    auto *colaboradorColumn = new QVBoxLayout(m_colaboradorBox);
    colaboradorColumn->setContentsMargins(0, 0, 0, 0);
    colaboradorColumn->setSpacing(8);
    m_colaborador = dropDown();
    // Visible while no employee is selected, which is the state after each load.
    m_colaborador->setPlaceholderText(QuickEpiTexts::colaboradorObrigatorio);
    connect(m_colaborador, &QComboBox::activated, this, [this](int index) {
        const QVariant codigo = m_colaborador->itemData(index);
        // An entry without data clears the choice; the delivery check then sees no employee.
        m_codigoFuncionario = codigo.isValid() ? std::optional<qint64>(codigo.toLongLong()) : std::nullopt;
        marcarInteracao();
    });
    colaboradorColumn->addWidget(labelled(QuickEpiTexts::colaboradorObrigatorio, m_colaborador));
    auto *devolvido = new QGroupBox(QuickEpiTexts::devolvido);
    auto *chips = new QHBoxLayout(devolvido);
    chips->setSpacing(8);
    m_chipSim = choiceChip(QuickEpiTexts::sim);
    m_chipNao = choiceChip(QuickEpiTexts::nao);
    m_chipNa = choiceChip(QuickEpiTexts::na);
    // Selecting "Sim" or "Nao" answers; deselecting either, or "N/A", clears.
    connect(m_chipSim, &QPushButton::clicked, this,
            [this](bool checked) { setDevolvido(checked ? std::optional<bool>(true) : std::nullopt); });
    connect(m_chipNao, &QPushButton::clicked, this,
            [this](bool checked) { setDevolvido(checked ? std::optional<bool>(false) : std::nullopt); });
    connect(m_chipNa, &QPushButton::clicked, this, [this] { setDevolvido(std::nullopt); });
    chips->addWidget(m_chipSim);
    chips->addWidget(m_chipNao);
    chips->addWidget(m_chipNa);
    chips->addStretch(1);
    colaboradorColumn->addWidget(devolvido);
    column->addWidget(m_colaboradorBox);

    m_quantidade = new QLineEdit(QStringLiteral("1"));
    m_quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Moving the cursor or selecting text counts as interaction just as typing does, so reading
    // through a field also reaches the callback.
    connect(m_quantidade, &QLineEdit::textChanged, this, [this] { marcarInteracao(); });
    connect(m_quantidade, &QLineEdit::cursorPositionChanged, this, [this] { marcarInteracao(); });
    connect(m_quantidade, &QLineEdit::selectionChanged, this, [this] { marcarInteracao(); });
    column->addWidget(labelled(QuickEpiTexts::quantidade, m_quantidade));

    m_saldoTexto = new QLabel;
    m_saldoTexto->setTextFormat(Qt::PlainText);
    m_saldoTexto->setFont(pixelFont(13, QFont::Bold));
    column->addWidget(m_saldoTexto);

    m_descricao = new QPlainTextEdit;
    m_descricao->setPlaceholderText(QuickEpiTexts::descricaoDica);
    // Tab moves on to the next field and does not insert a tab into the note.
    m_descricao->setTabChangesFocus(true);
    {
        // Two lines high; more scroll inside.
        const QFontMetrics metrics(m_descricao->font());
        // The document margin and the frame count twice, above and below. With a line spacing of
        // 16, a margin of 4 and a frame of 1 this gives 32 + 8 + 2 = 42 px.
        m_descricao->setFixedHeight(metrics.lineSpacing() * 2 + 2 * static_cast<int>(m_descricao->document()->documentMargin()) +
                                    2 * m_descricao->frameWidth());
    }
    connect(m_descricao, &QPlainTextEdit::textChanged, this, [this] { marcarInteracao(); });
    connect(m_descricao, &QPlainTextEdit::cursorPositionChanged, this, [this] { marcarInteracao(); });
    connect(m_descricao, &QPlainTextEdit::selectionChanged, this, [this] { marcarInteracao(); });
    column->addWidget(labelled(QuickEpiTexts::descricao, m_descricao));
    column->addStretch(1);

    scroll->setWidget(fields);
    outer->addWidget(scroll, 1);

    m_registrar = new QPushButton(QuickEpiTexts::registrar);
    m_registrar->setAutoDefault(false);
    m_registrar->setMinimumHeight(40);
    m_registrar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A layout on the button itself centres the ring over it. renderForm() empties the text while
    // the ring shows, so the two do not overlap.
    auto *ringRow = new QHBoxLayout(m_registrar);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_registrando = new QuarvProgressRing(18, AppColors::current().primary);
    m_registrando->hide();
    ringRow->addWidget(m_registrando, 0, Qt::AlignCenter);
    connect(m_registrar, &QPushButton::clicked, this, [this] { spawn(entregar()); });
    outer->addWidget(m_registrar);
    return form;
}

// The form is refreshed whichever page is in front, so it is up to date once it appears.
void QuickEpiDeliveryPanel::render() {
    switch (face()) {
    case Face::loading:
        m_faces->setCurrentIndex(0);
        break;
    case Face::error:
        // m_erro has a value here, because face() answers error only when it does.
        m_erroTexto->setText(*m_erro);
        m_faces->setCurrentIndex(1);
        break;
    case Face::empty:
        m_faces->setCurrentIndex(2);
        break;
    case Face::form:
        m_faces->setCurrentIndex(3);
        break;
    }
    renderForm();
}

// Rebuilds the lists and selections from the members, so it can be called after any change. What
// is not kept in a member, the typed quantity and the note, is left alone.
void QuickEpiDeliveryPanel::renderForm() {
    {
        // Clearing and filling moves the current index; the blocker keeps those steps from going
        // out as signals.
        const QSignalBlocker block(m_item);
        m_item->clear();
        for (const QJsonObject &item : m_itens) {
            // The id is taken without a test, so m_itens may hold only rows with a whole-number
            // id. The same holds for the variations and for the employees' code.
            m_item->addItem(epiRotuloItem(item), *epiIdInteiro(item.value(QLatin1String("id"))));
        }
        // Without a chosen item, or with one no longer in the list, nothing is selected.
        m_item->setCurrentIndex(m_itemId ? indexOfData(m_item, *m_itemId) : -1);
    }
    {
        const QSignalBlocker block(m_variacao);
        m_variacao->clear();
        for (const QJsonObject &variation : m_variacoes) {
            m_variacao->addItem(epiNomeVariacao(variation), *epiIdInteiro(variation.value(QLatin1String("id"))));
        }
        m_variacao->setCurrentIndex(m_variacaoId ? indexOfData(m_variacao, *m_variacaoId) : -1);
    }
    // The box goes away for items without variations; m_variacaoId is then empty too.
    m_variacaoBox->setVisible(!m_variacoes.isEmpty());
    {
        const QSignalBlocker block(m_destinoCampo);
        m_destinoCampo->setCurrentIndex(m_destino == kEpiDestinoColaborador ? 0 : 1);
    }
    const bool colaborador = m_destino == kEpiDestinoColaborador;
    m_colaboradorBox->setVisible(colaborador);
    {
        const QSignalBlocker block(m_colaborador);
        m_colaborador->clear();
        for (const QJsonObject &employee : m_funcionarios) {
            m_colaborador->addItem(epiNomeFuncionario(employee),
                                   *epiIdInteiro(employee.value(QLatin1String("codigo"))));
        }
        m_colaborador->setCurrentIndex(m_codigoFuncionario ? indexOfData(m_colaborador, *m_codigoFuncionario) : -1);
    }
    // An empty optional equals neither true nor false, so exactly one of the three chips is
    // checked. Setting all three also undoes the toggle a click has made, such as a click on "N/A"
    // while it is already on.
    m_chipSim->setChecked(m_epiAnteriorDevolvido == true);
    m_chipNao->setChecked(m_epiAnteriorDevolvido == false);
    m_chipNa->setChecked(!m_epiAnteriorDevolvido.has_value());
    m_saldoTexto->setText(QuickEpiTexts::saldoAtual + epiNumeroDuasCasas(m_saldoAtual));
    m_registrar->setText(m_salvando ? QString() : QuickEpiTexts::registrar);
    // The same three conditions stop entregar(), so button and action agree. It comes back once no
    // save, item or variation switch, or load is running.
    m_registrar->setEnabled(!m_salvando && m_trocasPendentes == 0 && !m_cargaEmCurso);
    m_registrando->setVisible(m_salvando);
}

void QuickEpiDeliveryPanel::marcarInteracao() {
    if (m_onInteraction) {
        m_onInteraction();
    }
}

// The chips have no exclusive group; rendering from the stored answer is what unchecks the others.
void QuickEpiDeliveryPanel::setDevolvido(std::optional<bool> answer) {
    m_epiAnteriorDevolvido = answer;
    marcarInteracao();
    renderForm();
}

void QuickEpiDeliveryPanel::mostrarMensagem(const QString &message, bool success) {
    if (success) {
        QuarvFeedback::showSuccessSnack(this, message);
    } else {
        QuarvFeedback::showErrorSnack(this, message);
    }
}

// Reads items, then balances for the candidates, then employees, and writes the results to the
// members in one go after the last read. The carga argument says whether to keep the form in view
// and which item and variation to select again.
QCoro::Task<> QuickEpiDeliveryPanel::carregar(Carga carga) {
    const QPointer<QuickEpiDeliveryPanel> self(this);
    // The newest load wins: an older one that ends later changes nothing.
    const int geracao = ++m_geracaoCarga;
    // A silent load keeps the current face and drops the chosen employee at once. The other kind
    // switches to the ring.
    if (carga.silencioso) {
        m_erro.reset();
        m_codigoFuncionario.reset();
    } else {
        m_carregando = true;
        m_erro.reset();
    }
    // The form stays on screen during a silent load, but a delivery waits
    // for the balances it will be checked against.
    m_cargaEmCurso = true;
    render();
    try {
        SuppliesController &controller = suppliesControllerProvider(AppScope::root());
        SalesLocalDataSource client = suppliesDataSourceProvider(AppScope::root());
        auto lendoItens = controller.fetchItemsRead();
        const std::optional<SuppliesListRead> itens = co_await guarded(this, std::move(lendoItens));
        // The empty result is tested first, so no member is read on that path. An outdated load
        // leaves the flags as they are, for the newer load to clear.
        if (!itens || geracao != m_geracaoCarga) {
            co_return;
        }
        if (!itens->answered) {
            // Goes to the catch below, so a read without an answer ends on the error face and is
            // not taken for an empty stock.
            throw std::runtime_error("supply items not answered");
        }
        const QList<qint64> ids = epiIdsCandidatos(itens->rows);
        QMap<qint64, double> saldos;
        // Without candidates there is nothing to ask for; the balances stay empty and the load
        // goes on to the employees.
        if (!ids.isEmpty()) {
            auto lendoSaldos = controller.fetchStockSaldosBatch(ids);
            const std::optional<QMap<qint64, double>> lidos = co_await guarded(this, std::move(lendoSaldos));
            // The load number is not compared here, because the test after the employee read does
            // it before any member changes.
            if (!lidos) {
                co_return;
            }
            saldos = *lidos;
        }
        const QList<QJsonObject> ofertados = epiItensOfertados(itens->rows, saldos);
        auto lendoFuncionarios = client.fetchEmployees(200);
        const std::optional<QList<QJsonObject>> funcionarios = co_await guarded(this, std::move(lendoFuncionarios));
        if (!funcionarios || geracao != m_geracaoCarga) {
            co_return;
        }
        // Picks the item to keep if it is still offered, else the first. With 4, 7 and 9 offered,
        // keeping 7 gives 7, and keeping 8 gives 4. With nothing offered it stays empty.
        std::optional<qint64> escolhido;
        for (const QJsonObject &item : ofertados) {
            const qint64 id = *epiIdInteiro(item.value(QLatin1String("id")));
            if (!escolhido) {
                escolhido = id;
            }
            if (carga.manterItemId == id) {
                escolhido = id;
                break;
            }
        }
        // No wait stands between these assignments, so the form cannot show new items beside old
        // employees.
        m_itens = ofertados;
        m_funcionarios = epiFuncionariosAtivos(*funcionarios);
        m_codigoFuncionario.reset();
        m_itemId = escolhido;
        m_carregando = false;
        // The button does not come free for the user yet: trocarItem() raises its counter before
        // control returns to the event loop.
        m_cargaEmCurso = false;
        // Without an item, old variations and an old balance would be left over, so they are
        // cleared and the empty face appears.
        if (!escolhido) {
            m_variacoes.clear();
            m_variacaoId.reset();
            m_saldoAtual = 0;
            render();
            co_return;
        }
        render();
        // A variation can be restored only for the item it belongs to. If that item is gone, or
        // had no variation, the item is loaded as a fresh choice, which also counts as an
        // interaction.
        if (carga.manterItemId == escolhido && carga.manterVariacaoId) {
            co_await restaurarItem(*escolhido, *carga.manterVariacaoId);
        } else {
            co_await aoTrocarItem(*escolhido);
        }
    } catch (...) {
        // The panel may be gone by the time an error arrives; self is then null and no member may
        // be touched.
        if (!self) {
            co_return;
        }
        // Only the newest load may report its failure. A silent load that fails also ends on the
        // error face, since m_erro takes precedence over the items.
        if (geracao == m_geracaoCarga) {
            m_cargaEmCurso = false;
            m_carregando = false;
            m_erro = QuickEpiTexts::erroCarga;
            render();
        }
    }
}

// The entry for a chosen item: it reports an interaction and takes the first variation.
QCoro::Task<> QuickEpiDeliveryPanel::aoTrocarItem(qint64 itemId) {
    marcarInteracao();
    co_await trocarItem(itemId, std::nullopt, false);
}

// Used after a reload to return to the same item and variation, without reporting an interaction.
QCoro::Task<> QuickEpiDeliveryPanel::restaurarItem(qint64 itemId, qint64 variacaoId) {
    co_await trocarItem(itemId, variacaoId, true);
}

// Reads the variations, settles on one, then reads the balance of that pair. The members change at
// the end, so until then the form shows the previous item with its own balance.
QCoro::Task<> QuickEpiDeliveryPanel::trocarItem(qint64 itemId, std::optional<qint64> manterVariacaoId, bool restaurar) {
    const QPointer<QuickEpiDeliveryPanel> self(this);
    // A counter and not a flag, because switches can overlap: with two running, the end of the
    // first leaves 1 and the button stays off.
    ++m_trocasPendentes;
    renderForm();
    SuppliesController &controller = suppliesControllerProvider(AppScope::root());
    QList<QJsonObject> variacoes;
    try {
        auto lendo = controller.fetchVariations(itemId);
        const std::optional<QList<QJsonObject>> lidas = co_await guarded(this, std::move(lendo));
        if (!lidas) {
            co_return;
        }
        variacoes = epiVariacoesAtivas(*lidas);
    } catch (...) {
        // A failed read is treated as an item without variations, and the balance is then asked
        // for the item alone.
        variacoes.clear();
    }
    std::optional<qint64> escolhida;
    for (const QJsonObject &variation : variacoes) {
        const qint64 id = *epiIdInteiro(variation.value(QLatin1String("id")));
        if (!escolhida) {
            escolhida = id;
        }
        // A kept variation that is no longer active is not found here, and the first one stays
        // chosen.
        if (restaurar && manterVariacaoId == id) {
            escolhida = id;
            break;
        }
    }
    double saldo = 0;
    try {
        auto lendo = controller.fetchStockSaldo(itemId, escolhida);
        const std::optional<double> lido = co_await guarded(this, std::move(lendo));
        if (!lido) {
            co_return;
        }
        saldo = *lido;
    } catch (...) {
        // After a failed read the balance is 0, and the delivery check works with that 0.
        saldo = 0;
    }
    if (!self) {
        co_return;
    }
    --m_trocasPendentes;
    // Item, variations, choice and balance change together, so the balance shown belongs to the
    // selection shown.
    m_itemId = itemId;
    m_variacoes = variacoes;
    m_variacaoId = escolhida;
    m_saldoAtual = saldo;
    if (restaurar) {
        // Puts the balance just read into the item's row as well, so the list built from m_itens
        // carries it.
        for (QJsonObject &item : m_itens) {
            if (epiIdInteiro(item.value(QLatin1String("id"))) == itemId) {
                item.insert(kEpiChaveSaldo, saldo);
            }
        }
    }
    renderForm();
}

// Reads the balance for another variation of the current item. The selection changes when the read
// ends, not when the user picks.
QCoro::Task<> QuickEpiDeliveryPanel::aoTrocarVariacao(qint64 variacaoId) {
    marcarInteracao();
    if (!m_itemId) {
        co_return;
    }
    const QPointer<QuickEpiDeliveryPanel> self(this);
    // Copied before the wait, because m_itemId may name another item afterwards.
    const qint64 itemId = *m_itemId;
    ++m_trocasPendentes;
    renderForm();
    double saldo = 0;
    try {
        auto lendo = suppliesControllerProvider(AppScope::root()).fetchStockSaldo(itemId, variacaoId);
        const std::optional<double> lido = co_await guarded(this, std::move(lendo));
        if (!lido) {
            co_return;
        }
        saldo = *lido;
    } catch (...) {
        saldo = 0;
    }
    if (!self) {
        co_return;
    }
    // Lowered even when the result is dropped below, or the button would stay off. If item 3 was
    // left for item 5 during the read, just the counter changes.
    --m_trocasPendentes;
    // A balance read for an item no longer selected is not this item's.
    if (m_itemId == itemId) {
        m_variacaoId = variacaoId;
        m_saldoAtual = saldo;
    }
    renderForm();
}

// Looks up the name from the current selection, so the confirmation shows what the form shows.
QString QuickEpiDeliveryPanel::nomeColaboradorSelecionado() const {
    return epiNomeColaboradorSelecionado(m_destino, m_codigoFuncionario, m_funcionarios);
}

QString QuickEpiDeliveryPanel::nomeItemSelecionado() const { return epiNomeItemSelecionado(m_itemId, m_itens); }

// The texts are taken by value, so the coroutine holds its own copies while the dialog is open.
QCoro::Task<bool> QuickEpiDeliveryPanel::confirmarEntrega(QString colaborador, QString item, double quantidade) {
    const QString message = QStringLiteral("Colaborador: ") + colaborador + QStringLiteral("\nEPI: ") + item +
                            QStringLiteral("\nQuantidade: ") + epiQuantidadeConfirmacao(quantidade);
    auto asking = showConfirmActionDialog(this, QuickEpiTexts::confirmar, message, QuickEpiTexts::sim);
    const std::optional<bool> answer = co_await guarded(this, std::move(asking));
    // An empty answer counts as no, so a delivery needs an explicit yes.
    co_return answer.value_or(false);
}

// Runs in order: check, fix the content, confirm, send, then clear the form and reload. Each
// refusal before sending leaves the fields as they were.
QCoro::Task<> QuickEpiDeliveryPanel::entregar() {
    marcarInteracao();
    // A click that was already on its way can arrive after the state has changed, so the button's
    // conditions are tested again here.
    if (m_salvando || !m_itemId || m_trocasPendentes > 0 || m_cargaEmCurso) {
        co_return;
    }
    const double quantidade = epiQuantidadeDigitada(m_quantidade->text());
    // Refused before the dialog opens, so the user is not asked to confirm something that would be
    // turned down.
    if (const std::optional<QString> recusa =
            epiRecusaEntrega(quantidade, m_destino, m_codigoFuncionario, m_saldoAtual)) {
        mostrarMensagem(*recusa, false);
        co_return;
    }
    // What is sent is what the confirmation named.
    EpiEntrega entrega;
    // Collected before the first wait. Fields changed while the dialog is open do not reach the
    // body.
    entrega.itemId = *m_itemId;
    entrega.variacaoId = m_variacaoId;
    entrega.quantidade = quantidade;
    entrega.destino = m_destino;
    entrega.codigoFuncionario = m_codigoFuncionario;
    entrega.usuarioLogin = loginAtual();
    entrega.descricao = m_descricao->toPlainText();
    entrega.epiAnteriorDevolvido = m_epiAnteriorDevolvido;
    const QJsonObject corpo = epiCorpoMovimento(entrega);

    auto confirming = confirmarEntrega(nomeColaboradorSelecionado(), nomeItemSelecionado(), quantidade);
    const std::optional<bool> confirmed = co_await guarded(this, std::move(confirming));
    // m_salvando is tested again because another delivery may have started while this dialog was
    // open.
    if (!confirmed || !*confirmed || m_salvando) {
        co_return;
    }
    const QPointer<QuickEpiDeliveryPanel> self(this);
    // The same delivery sent again after a failure keeps its key, so a resend
    // after a lost answer is not a second stock exit; another body, another key.
    const QString chave = m_chave.keyFor(corpo);
    // Set before sending and rendered at once, so the button is off for the whole request.
    m_salvando = true;
    renderForm();
    bool aceito = false;
    try {
        auto sending = suppliesControllerProvider(AppScope::root()).createStockMovement(corpo, chave);
        const std::optional<bool> answer = co_await guarded(this, std::move(sending));
        if (!answer) {
            co_return;
        }
        aceito = *answer;
    } catch (...) {
        // An error and a refusal by the server take the same path: the failure message, with the
        // form kept.
        aceito = false;
    }
    if (!self) {
        co_return;
    }
    m_salvando = false;
    // The fields and the key in m_chave stay, so pressing the button again repeats the same
    // delivery.
    if (!aceito) {
        mostrarMensagem(QuickEpiTexts::falha, false);
        renderForm();
        co_return;
    }
    // After a success the key must go. Otherwise a second, intended delivery with the same content
    // would carry the first one's key.
    m_chave.reset();
    mostrarMensagem(QuickEpiTexts::registrada, true);
    // Clears what belongs to this delivery. The destination stays, and the silent load below drops
    // the employee.
    m_descricao->clear();
    m_quantidade->setText(QStringLiteral("1"));
    m_epiAnteriorDevolvido.reset();
    renderForm();
    // Brings the new balances after the stock exit and selects the delivered item and variation
    // again. If the item is no longer offered, carregar() moves to the first one left.
    co_await carregar({.manterItemId = entrega.itemId, .manterVariacaoId = entrega.variacaoId, .silencioso = true});
}

}  // namespace qv
