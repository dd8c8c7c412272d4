/*
 * Builds a collapsible credit panel from one client profile: a clickable header over a body with
 * three axis bars, two metric grids and a closing note. The constructor creates all the widgets
 * once and fills them from m_perfil, so opening and closing later only shows or hides what exists.
 * Header and chevron both lead to toggle(), which flips m_expanded and lets applyExpanded() bring
 * the widgets into line with it. The bars and grids are the same classes the confidence score
 * dashboard declares.
 */
#include "presentation/features/clients/widgets/client_credito_eixos_panel.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace cep {

// One axis: label and value, a bar over 1000, the caption.
QWidget *eixoBar(const QString &label, qint64 value, const QColor &colour, const QString &caption, QWidget *parent) {
    // The box is owned by parent, but the caller still has to place it in a layout. All boxes
    // share one object name, so the accessible name is what tells the axes apart.
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("clientCreditoEixo"));
    box->setAccessibleName(label);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->addWidget(weightedTextLabel(label, 13, QFont::DemiBold, box), 1);
    // The number is printed as received, in the bar's colour, and kept on one line; the label
    // beside it has the stretch and gives way first when the row is narrow.
    auto *number = weightedTextLabel(QString::number(value), 13, QFont::Bold, box, colour);
    number->setWordWrap(false);
    number->setObjectName(QStringLiteral("clientCreditoEixoValor"));
    row->addWidget(number);
    column->addLayout(row);
    // ClientScoreFillBar expects a fraction from 0 to 1 while an axis runs to 1000, so the raw
    // value has to be converted first. The last flag tints the track with the axis colour instead
    // of the theme's track colour.
    column->addWidget(new ClientScoreFillBar(clientScoreBarFill(static_cast<double>(value), 1000), colour, 8, true, box));
    column->addWidget(weightedTextLabel(caption, 11, QFont::Normal, box, AppColors::current().onSurfaceVariant));
    return box;
}

}  // namespace cep
}  // namespace

// The profile is moved into m_perfil, so the body must read m_perfil and not perfil, which is left
// moved-from.
ClientCreditoEixosPanel::ClientCreditoEixosPanel(CreditoPerfilCliente perfil, bool statementBasedLimit,
                                                 bool initiallyExpanded, QWidget *parent)
    : QFrame(parent), m_perfil(std::move(perfil)), m_expanded(initiallyExpanded) {
    using Texts = ClientCreditoEixosPanelTexts;
    namespace colors = clientScoreColors;
    const AppColors &theme = AppColors::current();
    setObjectName(QStringLiteral("clientCreditoEixosPanel"));
    // The selector names this object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels inside too. It has to match the object name set above.
    setStyleSheet(QStringLiteral("QFrame#clientCreditoEixosPanel { background: %1; border: 1px solid %2; "
                                 "border-radius: 12px; }")
                      .arg(theme.surfaceContainerLowest.name(), theme.outlineVariant.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 12);
    column->setSpacing(8);

    // The header line: a tap anywhere on it, or on the chevron, opens or closes.
    auto *headerRow = new QHBoxLayout;
    m_header = new QPushButton(this);
    m_header->setObjectName(QStringLiteral("clientCreditoEixosHeader"));
    m_header->setFlat(true);
    // The button has no text of its own, as its title is a child label, so assistive tools need
    // the name set here.
    m_header->setAccessibleName(Texts::kTitulo);
    m_header->setStyleSheet(QStringLiteral("QPushButton#clientCreditoEixosHeader { border: none; text-align: left; }"));
    auto *headerColumn = new QHBoxLayout(m_header);
    headerColumn->setContentsMargins(4, 4, 4, 4);
    headerColumn->setSpacing(10);
    auto *icon = new QLabel(m_header);
    icon->setPixmap(QuarvIcon(QuarvGlyph::tune).pixmap(22, theme.primary, devicePixelRatioF()));
    // Labels laid over the button let mouse events through, so that a press on the icon or the
    // texts acts on the button itself. Anything added to this header needs the same attribute.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerColumn->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = weightedTextLabel(Texts::kTitulo, 14, QFont::Bold, m_header);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titles->addWidget(title);
    m_summary = new ElidedLabel(clientCreditoEixosResumo(m_perfil), m_header);
    m_summary->setFont(pixelFont(12, QFont::Normal));
    setTextColor(m_summary, theme.onSurfaceVariant);
    m_summary->setObjectName(QStringLiteral("clientCreditoEixosResumo"));
    m_summary->setAttribute(Qt::WA_TransparentForMouseEvents);
    titles->addWidget(m_summary);
    headerColumn->addLayout(titles, 1);
    // A QPushButton takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the two text lines could be squeezed; 44 less the margins of
    // 4 above and below leaves them 36.
    m_header->setMinimumHeight(44);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_header, &QPushButton::clicked, this, &ClientCreditoEixosPanel::toggle);
    headerRow->addWidget(m_header, 1);
    m_chevron = new QToolButton(this);
    m_chevron->setObjectName(QStringLiteral("clientCreditoEixosChevron"));
    m_chevron->setAutoRaise(true);
    connect(m_chevron, &QToolButton::clicked, this, &ClientCreditoEixosPanel::toggle);
    headerRow->addWidget(m_chevron, 0, Qt::AlignTop);
    column->addLayout(headerRow);

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(4, 0, 4, 0);
    body->setSpacing(8);
    body->addWidget(weightedTextLabel(clientCreditoRiscoTexto(m_perfil), 14, QFont::Bold, m_body));
    // The label is created only for a provisional score, so code using m_provisional can't count
    // on there being one.
    if (m_perfil.notaProvisoria) {
        m_provisional = weightedTextLabel(Texts::kProvisoria, 12, QFont::DemiBold, m_body, QColor::fromRgba(colors::kAmber800));
        body->addWidget(m_provisional);
    }
    body->addWidget(cep::eixoBar(QStringLiteral("Comercial"), m_perfil.comercial, QColor::fromRgba(colors::kTeal600),
                                 QStringLiteral("Frequencia, lucro e volume"), m_body));
    body->addWidget(cep::eixoBar(QStringLiteral("Confianca"), m_perfil.confianca, QColor::fromRgba(colors::kIndigo600),
                                 QStringLiteral("Historico de quitacao e disciplina"), m_body));
    // This axis reads the other way round from the two above: a fuller bar means more exposure,
    // which the caption spells out.
    body->addWidget(cep::eixoBar(QStringLiteral("Exposicao (risco)"), m_perfil.exposicao,
                                 QColor::fromRgba(colors::kDeepOrange600), QStringLiteral("Quanto maior, mais exposicao"),
                                 m_body));
    // Four tiles take two rows once the grid is 600 wide, 2 × 72 + 8 = 152 high, and four rows
    // below that, 4 × 72 + 3 × 8 = 312. The grid's own width counts: the margins of the panel (12
    // + 8) and the body (4 + 4) take 28 of the panel's width before that. The cycles tile joins
    // two counts, such as "3 / 5", and is the one with a tooltip. Exposure turns red above zero
    // and green at zero or below.
    m_figures = new ClientScoreMetricGrid(
        {
            {QStringLiteral("Limite"), clientScoreMoney(m_perfil.limiteCalculadoV2), QColor::fromRgba(colors::kAmber800),
             std::nullopt},
            {QStringLiteral("Maior credito quitado"), clientScoreMoney(m_perfil.maiorCreditoQuitado), std::nullopt,
             std::nullopt},
            {QStringLiteral("Ciclos quitados"),
             QString::number(m_perfil.ciclosQuitados) + QStringLiteral(" / ") + QString::number(m_perfil.ciclosTotal),
             std::nullopt, Texts::kCiclosDica},
            {QStringLiteral("Exposicao financeira"), clientScoreMoney(m_perfil.exposicaoFinanceira),
             QColor::fromRgba(m_perfil.exposicaoFinanceira > 0 ? colors::kRed700 : colors::kGreen700), std::nullopt},
        },
        m_body);
    body->addWidget(m_figures);
    body->addWidget(weightedTextLabel(Texts::kIndicadores, 14, QFont::Bold, m_body));
    // No tile here passes a colour or a hint, so the values appear plain; the purchase trend is
    // shown exactly as worded in the profile.
    m_indicators = new ClientScoreMetricGrid(
        {
            {QStringLiteral("Quanto cobre do que compra"), clientScoreWholePercent(m_perfil.tcdMedioPct), std::nullopt,
             std::nullopt},
            {QStringLiteral("Abatimento medio (12 meses)"), clientScoreWholePercent(m_perfil.abatePonderado12mPct),
             std::nullopt, std::nullopt},
            {QStringLiteral("Divida em meses de compra"), clientCreditoDividaMesesTexto(m_perfil.dividaRelativaMeses),
             std::nullopt, std::nullopt},
            {QStringLiteral("Ritmo de compras (30 dias)"), m_perfil.tendenciaComercialRotulo, std::nullopt,
             std::nullopt},
        },
        m_body);
    body->addWidget(m_indicators);
    // statementBasedLimit changes nothing but this note; the limit tile above shows
    // limiteCalculadoV2 in both cases.
    body->addWidget(weightedTextLabel(statementBasedLimit ? Texts::kNotaExtrato : Texts::kNotaEstimativa, 11, QFont::Normal,
                              m_body, theme.onSurfaceVariant));
    column->addWidget(m_body);
    // Must stay last: it uses m_body, m_summary and m_chevron, and it gives the panel its initial
    // state from initiallyExpanded.
    applyExpanded();
}

void ClientCreditoEixosPanel::toggle() {
    // m_expanded is the single record of the state, so any new way to open or close the panel
    // should change it and then call applyExpanded().
    m_expanded = !m_expanded;
    applyExpanded();
}

void ClientCreditoEixosPanel::applyExpanded() {
    using Texts = ClientCreditoEixosPanelTexts;
    const QColor colour = AppColors::current().onSurfaceVariant;
    // Body and summary are never shown together: the one-line summary stands in for the figures
    // while the panel is closed. A hidden body gives up its space in the layout but keeps its
    // widgets.
    m_body->setVisible(m_expanded);
    m_summary->setVisible(!m_expanded);
    // The chevron points up to close an open panel and down to open a closed one.
    m_chevron->setIcon(QuarvIcon(QuarvGlyph::arrowDropDown).toQIcon(22, colour));
    m_chevron->setToolTip(m_expanded ? Texts::kRecolher : Texts::kExpandir);
    // The button's text is a bare triangle, so the action is put into words for assistive tools,
    // matching the tooltip.
    m_chevron->setAccessibleName(m_expanded ? Texts::kRecolher : Texts::kExpandir);
    m_chevron->setText(m_expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
    m_chevron->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

}  // namespace qv
