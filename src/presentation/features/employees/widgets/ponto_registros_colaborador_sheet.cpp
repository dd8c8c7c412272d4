/*
 * Builds a bottom sheet that lists one employee's punches for a period, today at first. The
 * constructor lays out the header and a three-page body, then starts carregarRegistros, which gets
 * the schedule if it is still needed, fetches the punches, orders them and calls render. Picking a
 * period replaces m_intervalo and runs the same load again. The coroutines change the members and
 * render turns them into widgets, so a change to m_loading or m_registros shows only after render.
 * The sheet can be destroyed during any wait, so each coroutine checks for that before it touches
 * a member again.
 */
#include "presentation/features/employees/widgets/ponto_registros_colaborador_sheet.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/ponto_registro.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_periodo_filtro.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Below this width the period label and its button stack.
constexpr int kPeriodoLarguraEmLinha = 520;
// Day, month and four-digit year, so two dates formatted with it are equal only when they are the
// same day; rotuloPeriodoRegistros relies on that.
const QString kFormatoData = u"dd/MM/yyyy"_s;

// The scale is applied to the label's own font, so the text follows the application's size.
// WindowText is the palette role a QLabel draws its text with.
QLabel *textoPequenoApagado(const QString &texto, QWidget *parent) {
    QLabel *label = plainTextLabel(texto, parent);
    QFont pequena = label->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    label->setFont(pequena);
    QPalette cores = label->palette();
    cores.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(cores);
    return label;
}

}  // namespace

// Returns the employee's punches newest first, with those whose date cannot be read at the end.
// The list is taken by value because its records are moved out on the way.
QList<QJsonObject> registrosDoColaboradorOrdenados(QList<QJsonObject> registros,
                                                   const PontoColaboradorOpcao &colaborador) {
    // With a code, the request in carregarRegistros has already been made for that employee.
    // Without one it names nobody, so the punches are matched here by the employee's ref.
    if (!colaborador.codigo) {
        registros.removeIf([&colaborador](const QJsonObject &registro) {
            return !registroPertenceColaborador(registro, colaborador.ref);
        });
    }
    // Pairs each punch with its parsed date, so the date is parsed once per punch and not at every
    // comparison of the sort.
    struct Lido {
        std::optional<QDateTime> quando;
        QJsonObject registro;
    };
    QList<Lido> lidos;
    lidos.reserve(registros.size());
    for (QJsonObject &registro : registros) {
        // Braces evaluate left to right, so the date is read before the record is moved from.
        // Swapping the two fields would parse an emptied record.
        lidos.append({PontoDataHora::parseRegistro(registro.value(u"data_hora"_s)), std::move(registro)});
    }
    // Stable, so punches with the same time, and those without a date, keep the order they came
    // in. For 08:00, no date, 17:00 the result is 17:00, 08:00, no date.
    std::stable_sort(lidos.begin(), lidos.end(), [](const Lido &a, const Lido &b) {
        if (a.quando && b.quando) {
            return *a.quando > *b.quando;
        }
        // A dated punch goes before an undated one, and two undated ones compare equal, which
        // keeps this a valid strict ordering.
        return a.quando.has_value() && !b.quando.has_value();
    });
    QList<QJsonObject> ordenados;
    ordenados.reserve(lidos.size());
    for (Lido &lido : lidos) {
        ordenados.append(std::move(lido.registro));
    }
    return ordenados;
}

// Gives the today prefix only to a period that was not picked by hand and that starts and ends on
// hoje. Today picked in the dialog gets the plain short label, and so does the default period once
// midnight has passed, because its start is then no longer hoje.
QString rotuloPeriodoRegistros(const PontoPeriodoRange &intervalo, bool personalizado, const QDate &hoje) {
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    const QString inicio = ptBr.toString(intervalo.inicio.date(), kFormatoData);
    const QString fim = ptBr.toString(intervalo.fim.date(), kFormatoData);
    if (!personalizado && intervalo.inicio.date() == hoje && inicio == fim) {
        return RegistrosColaboradorTexts::kHojePrefixo + inicio;
    }
    return intervalo.rotuloCurto(kFormatoData);
}

PontoRegistrosColaboradorSheet::PontoRegistrosColaboradorSheet(PontoRegistroRowBuilder rowBuilder,
                                                               PontoColaboradorOpcao colaborador,
                                                               SalesLocalDataSource client, PontoJornadaConfig jornada,
                                                               QWidget *parent)
    : QWidget(parent),
      m_rowBuilder(std::move(rowBuilder)),
      m_colaborador(std::move(colaborador)),
      m_client(std::move(client)),
      m_jornada(std::move(jornada)),
      m_intervalo(resolverPeriodo(PontoPeriodoPreset::hoje)) {
    setObjectName(u"pontoRegistrosColaboradorSheet"_s);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto *cabecalho = new QWidget(this);
    auto *cabecalhoLayout = new QVBoxLayout(cabecalho);
    cabecalhoLayout->setContentsMargins(16, 0, 8, 8);
    cabecalhoLayout->setSpacing(0);
    auto *linhaNome = new QHBoxLayout;
    auto *nome = new QLabel(m_colaborador.nome, cabecalho);
    // Keeps a name that contains markup characters from being read as rich text.
    nome->setTextFormat(Qt::PlainText);
    nome->setObjectName(u"pontoRegistrosNome"_s);
    QFont titulo = nome->font();
    titulo.setPointSizeF(titulo.pointSizeF() * 1.15);
    titulo.setWeight(QFont::DemiBold);
    nome->setFont(titulo);
    nome->setWordWrap(true);
    // Room for two wrapped lines and 2 pixels to spare; a longer name is cut off there and does
    // not push the list down.
    nome->setMaximumHeight(QFontMetrics(titulo).lineSpacing() * 2 + 2);
    linhaNome->addWidget(nome, 1);
    auto *fechar = new QToolButton(cabecalho);
    fechar->setObjectName(u"pontoRegistrosFechar"_s);
    fechar->setToolTip(RegistrosColaboradorTexts::kFechar);
    fechar->setAccessibleName(RegistrosColaboradorTexts::kFechar);
    fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, AppColors::current().onSurface));
    fechar->setAutoRaise(true);
    connect(fechar, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    linhaNome->addWidget(fechar, 0, Qt::AlignTop);
    cabecalhoLayout->addLayout(linhaNome);
    QLabel *cpf = textoPequenoApagado(formatarCpfPonto(m_colaborador.ref), cabecalho);
    cpf->setObjectName(u"pontoRegistrosCpf"_s);
    cabecalhoLayout->addWidget(cpf);
    cabecalhoLayout->addSpacing(8);

    m_periodoLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    m_periodoLayout->setSpacing(8);
    m_periodo = new QLabel(cabecalho);
    m_periodo->setObjectName(u"pontoRegistrosPeriodo"_s);
    QFont media = m_periodo->font();
    media.setWeight(QFont::Medium);
    m_periodo->setFont(media);
    m_selecionar = new QPushButton(RegistrosColaboradorTexts::kSelecionarPeriodo, cabecalho);
    m_selecionar->setObjectName(u"pontoRegistrosSelecionarPeriodo"_s);
    // Inside a dialog a push button is otherwise an auto-default one, and Enter could open the
    // period picker.
    m_selecionar->setAutoDefault(false);
    connect(m_selecionar, &QPushButton::clicked, this, [this] { spawn(selecionarPeriodo()); });
    m_periodoLayout->addWidget(m_periodo, 1);
    m_periodoLayout->addWidget(m_selecionar);
    cabecalhoLayout->addLayout(m_periodoLayout);
    cabecalhoLayout->addSpacing(4);
    m_contagem = textoPequenoApagado(QString(), cabecalho);
    m_contagem->setObjectName(u"pontoRegistrosContagem"_s);
    cabecalhoLayout->addWidget(m_contagem);
    coluna->addWidget(cabecalho);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(1);
    coluna->addWidget(divisor);

    // The order in which pages are added matters: render picks them by index, 0 busy, 1 empty and
    // 2 the scroll area, and casts page 2 to QScrollArea without a check.
    m_corpo = new QStackedWidget(this);
    m_corpo->addWidget(centredBusyPage(m_corpo));
    auto *vazio = new QLabel(RegistrosColaboradorTexts::kVazio, m_corpo);
    vazio->setObjectName(u"pontoRegistrosVazio"_s);
    vazio->setAlignment(Qt::AlignCenter);
    vazio->setWordWrap(true);
    vazio->setContentsMargins(24, 24, 24, 24);
    m_corpo->addWidget(vazio);
    auto *scroll = new QScrollArea(m_corpo);
    scroll->setObjectName(u"pontoRegistrosLista"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_corpo->addWidget(scroll);
    coluna->addWidget(m_corpo, 1);

    placePeriodo();
    render();
    spawn(carregarRegistros());
}

// The clock is read at each call, so the label is judged against the current day and not the day
// the sheet was opened.
QString PontoRegistrosColaboradorSheet::rotuloPeriodo() const {
    return rotuloPeriodoRegistros(m_intervalo, m_personalizado.has_value(), Clock::current().now().date());
}

// The constructor's placement is only a first guess, since a sheet without a parent is its own
// window then. The resize that follows its placing in the real window corrects it.
void PontoRegistrosColaboradorSheet::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placePeriodo();
}

void PontoRegistrosColaboradorSheet::placePeriodo() {
    // The window's width decides, as the sheet spans the window.
    const int largura = window() ? window()->width() : width();
    // 519 stacks the label over the button; 520 keeps them side by side.
    const bool empilhado = largura < kPeriodoLarguraEmLinha;
    m_periodoLayout->setDirection(empilhado ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The stretch works along the layout's direction: in a row it pushes the button to the right
    // edge, but in a column it would make the label grow in height. The button fills the width
    // only when stacked.
    m_periodoLayout->setStretchFactor(m_periodo, empilhado ? 0 : 1);
    m_selecionar->setSizePolicy(empilhado ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Brings the widgets in line with the members and can be called at any time. The button is off
// during a load, so a second period cannot be picked while one is being fetched.
void PontoRegistrosColaboradorSheet::render() {
    m_periodo->setText(rotuloPeriodo());
    m_selecionar->setEnabled(!m_loading);
    m_contagem->setVisible(!m_loading);
    m_contagem->setText(QString::number(m_registros.size()) + RegistrosColaboradorTexts::kRegistrosSufixo);

    // While loading or empty, a list built earlier stays in the hidden scroll area until the next
    // non-empty result replaces it.
    auto *scroll = static_cast<QScrollArea *>(m_corpo->widget(2));
    if (m_loading) {
        m_corpo->setCurrentIndex(0);
    } else if (m_registros.isEmpty()) {
        m_corpo->setCurrentIndex(1);
    } else {
        // The maps are read again from the list on every display.
        const QHash<qint64, BatidaClassificada> classificacao =
            PontoBatidaClassifier::mapaPorRegistroId(m_registros, m_jornada);
        const QHash<qint64, PontoRegistroMetadados> metadados =
            PontoRegistroMetadadosService::mapaPorRegistroId(m_registros);
        const QHash<qint64, DesvioBatida> desvios =
            PontoToleranciaService::mapaPorRegistroId(classificacao, m_escala, m_jornada, m_registros);
        auto *lista = new QWidget;
        auto *linhas = new QVBoxLayout(lista);
        linhas->setContentsMargins(12, 8, 12, 16);
        linhas->setSpacing(8);
        for (const QJsonObject &registro : std::as_const(m_registros)) {
            // A punch for which the builder returns null, or any punch when there is no builder,
            // gets no row, yet the count above still includes it.
            if (QWidget *linha = m_rowBuilder ? m_rowBuilder(registro, classificacao, metadados, desvios) : nullptr) {
                linha->setParent(lista);
                linhas->addWidget(linha);
            }
        }
        // The scroll area stretches the list to its own height; this takes up the spare space so
        // that a few rows stay at the top.
        linhas->addStretch(1);
        scroll->setWidget(lista);  // the previous list goes with it
        m_corpo->setCurrentIndex(2);
    }
    Q_EMIT estadoMudou();
}

// Fills m_escala with the employee's schedule, or with the weekly default when the service has
// none or fails. Either result is kept, so later loads do not ask again.
QCoro::Task<> PontoRegistrosColaboradorSheet::carregarEscala(qint64 codigo) {
    std::optional<PontoEscalaConfig> lida;
    try {
        auto lendo = m_client.fetchPontoEscala(codigo);
        const std::optional<std::optional<PontoEscalaConfig>> resposta = co_await guarded(this, std::move(lendo));
        // The outer optional is empty when the wait was cut short, and nothing is stored then; an
        // empty inner one means there is no schedule and leads to the default below.
        if (!resposta) {
            co_return;
        }
        lida = *resposta;
    } catch (...) {
        // The company's week stands in for a schedule the service cannot give.
    }
    m_escala = lida ? *lida : PontoEscalaConfig::padraoSemanal(codigo, m_jornada);
}

// Loads m_intervalo and shows it. A failed fetch goes through the same last steps with an empty
// list, so the busy page is left and the button comes back on.
QCoro::Task<> PontoRegistrosColaboradorSheet::carregarRegistros() {
    m_loading = true;
    render();
    // carregarEscala returns nothing, so its caller cannot tell that the sheet went away
    // meanwhile. This pointer, taken before the first wait, becomes null in that case.
    const QPointer<PontoRegistrosColaboradorSheet> guard(this);
    // The schedule comes before the punches because render needs it to work out the deviations. An
    // employee without a code has none fetched.
    if (!m_escala && m_colaborador.codigo) {
        co_await carregarEscala(*m_colaborador.codigo);
        if (!guard) {
            co_return;
        }
    }
    QList<QJsonObject> registros;
    try {
        auto lendo = m_client.fetchPontoRegistros(m_intervalo.dataInicioApi(), m_intervalo.dataFimApi(),
                                                  kRegistrosColaboradorLimite, m_colaborador.codigo);
        const std::optional<QList<QJsonObject>> resposta = co_await guarded(this, std::move(lendo));
        if (!resposta) {
            co_return;
        }
        registros = *resposta;
    } catch (...) {
        // An unreadable answer lists nothing.
    }
    m_registros = registrosDoColaboradorOrdenados(std::move(registros), m_colaborador);
    m_loading = false;
    render();
}

// Opens the picker on the last picked range, or on the period shown if none was picked, and lets
// it run from 1 January 2020 to tomorrow.
QCoro::Task<> PontoRegistrosColaboradorSheet::selecionarPeriodo() {
    const QDate hoje = Clock::current().now().date();
    const QDate inicial = m_personalizado ? m_personalizado->start : m_intervalo.inicio.date();
    const QDate inicialFim = m_personalizado ? m_personalizado->end : m_intervalo.fim.date();
    auto escolhendo = pickDateRange(this, inicial, inicialFim, QDate(2020, 1, 1), hoje.addDays(1));
    const std::optional<std::optional<PickedDateRange>> escolhido = co_await guarded(this, std::move(escolhendo));
    // Nothing changes when the wait was cut short (outer optional) or no range was chosen (inner
    // one).
    if (!escolhido || !*escolhido) {
        co_return;
    }
    m_personalizado = **escolhido;
    // The end is set to the last second so that the whole last day counts: 3 to 5 March becomes 3
    // March 00:00:00 to 5 March 23:59:59.
    m_intervalo = resolverPeriodo(PontoPeriodoPreset::personalizado,
                                  PontoPeriodoRange{QDateTime(m_personalizado->start, QTime(0, 0)),
                                                    QDateTime(m_personalizado->end, QTime(23, 59, 59))});
    co_await carregarRegistros();
}

// Finishes when the showing of the sheet does, so a caller can wait for it. The arguments are
// taken by value and moved into the sheet, which uses them across its own waits.
QCoro::Task<> mostrarRegistrosColaboradorPonto(PontoRegistroRowBuilder rowBuilder, PontoColaboradorOpcao colaborador,
                                               QWidget *context, SalesLocalDataSource client,
                                               PontoJornadaConfig jornada) {
    auto *sheet = new PontoRegistrosColaboradorSheet(std::move(rowBuilder), std::move(colaborador), std::move(client),
                                                     std::move(jornada));
    auto mostrando = showQuarvBottomSheet(context, sheet);
    co_await std::move(mostrando);
}

}  // namespace qv
