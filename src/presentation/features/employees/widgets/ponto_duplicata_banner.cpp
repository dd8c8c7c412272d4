/*
 * Builds a warning box with one text and three buttons, entirely in the constructor. The
 * suggestions supply the text first, then the first of them and finally the whole list are
 * captured by the click handlers. Nothing is updated afterwards, so a different list needs a new
 * banner. Clicking a button only runs its callback; the banner neither hides itself nor changes a
 * punch.
 */
#include "presentation/features/employees/widgets/ponto_duplicata_banner.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_duplicata_rules.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Filled, outlined and text-only looks, in falling order of emphasis.
enum class DuplicataBotaoEstilo { tonal, contorno, texto };

// The object name serves twice: it identifies the button and it is the selector of its style
// sheet, so the rule applies to this button alone. It must therefore be a valid style sheet
// identifier.
QPushButton *duplicataBotao(const QString &texto, DuplicataBotaoEstilo estilo, const QString &nome,
                            QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *botao = new QPushButton(texto, parent);
    botao->setObjectName(nome);
    botao->setCursor(Qt::PointingHandCursor);
    // Inside a dialog a push button is auto-default, and Enter could then trigger it; this turns
    // that off.
    botao->setAutoDefault(false);
    // The 18px radius in the styles below is half of this height, which gives round ends at 36
    // pixels.
    botao->setMinimumHeight(36);
    QString estiloCss;
    switch (estilo) {
    case DuplicataBotaoEstilo::tonal:
        // HexArgb writes the colour as #AARRGGBB, so a translucent theme colour keeps its alpha.
        estiloCss = u"QPushButton#%1 { background: %2; color: %3; border: none; border-radius: 18px; "
                    "padding: 6px 16px; }"_s.arg(nome, colors.secondaryContainer.name(QColor::HexArgb),
                                                 colors.onSecondaryContainer.name(QColor::HexArgb));
        break;
    case DuplicataBotaoEstilo::contorno:
        estiloCss = u"QPushButton#%1 { background: transparent; color: %2; border: 1px solid %3; "
                    "border-radius: 18px; padding: 6px 16px; }"_s.arg(nome, colors.primary.name(QColor::HexArgb),
                                                                      colors.outline.name(QColor::HexArgb));
        break;
    case DuplicataBotaoEstilo::texto:
        estiloCss = u"QPushButton#%1 { background: transparent; color: %2; border: none; padding: 6px 12px; }"_s.arg(
            nome, colors.primary.name(QColor::HexArgb));
        break;
    }
    botao->setStyleSheet(estiloCss);
    return botao;
}

}  // namespace

PontoDuplicataAlertaBanner::PontoDuplicataAlertaBanner(QList<PontoDuplicataSugestao> sugestoes, QString formatoHora,
                                                       std::function<void(PontoDuplicataSugestao)> invalidar,
                                                       std::function<void(PontoDuplicataSugestao)> invalidarManual,
                                                       std::function<void(QList<PontoDuplicataSugestao>)> ignorar,
                                                       QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"pontoDuplicataAlertaBanner"_s);
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    // The explicit hide keeps the widget hidden when its parent is shown later. Returning here
    // also leaves m_texto null and protects the call to first() further down, which needs a
    // non-empty list.
    if (sugestoes.isEmpty()) {
        hide();
        return;
    }
    const AppColors &colors = AppColors::current();
    // Each colour falls back on its own when the theme leaves the container variant invalid.
    const QColor fundo = colors.errorContainer.isValid() ? colors.errorContainer : colors.error;
    const QColor frente = colors.onErrorContainer.isValid() ? colors.onErrorContainer : colors.onError;

    auto *caixa = new QFrame(this);
    caixa->setObjectName(u"pontoDuplicataCaixa"_s);
    // The background is the chosen colour at 45% opacity, so what lies behind the box shows
    // through. The name selector keeps the rule from reaching the child widgets.
    caixa->setStyleSheet(u"QFrame#pontoDuplicataCaixa { background: %1; border-radius: 8px; }"_s.arg(
        withOpacity(fundo, 0.45).name(QColor::HexArgb)));
    externo->addWidget(caixa);
    auto *coluna = new QVBoxLayout(caixa);
    coluna->setContentsMargins(12, 10, 12, 10);
    coluna->setSpacing(8);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(8);
    auto *icone = new QLabel(caixa);
    // Drawn at the screen's pixel ratio: 20 logical pixels become 40 real ones at a ratio of 2, so
    // the icon stays sharp.
    icone->setPixmap(QuarvIcon(QuarvGlyph::warning).pixmap(20, frente, caixa->devicePixelRatioF()));
    cabecalho->addWidget(icone, 0, Qt::AlignTop);
    m_texto = plainTextLabel(textoAlertaDuplicatas(sugestoes, formatoHora), caixa);
    m_texto->setObjectName(u"pontoDuplicataTexto"_s);
    m_texto->setWordWrap(true);
    QFont forte = m_texto->font();
    forte.setWeight(QFont::DemiBold);
    m_texto->setFont(forte);
    QPalette cores = m_texto->palette();
    cores.setColor(QPalette::WindowText, frente);
    m_texto->setPalette(cores);
    // The stretch of 1 gives the text all the width the icon leaves, and word wrap breaks it
    // within that width.
    cabecalho->addWidget(m_texto, 1);
    coluna->addLayout(cabecalho);

    auto *botoes = new QWidget(caixa);
    auto *fluxo = new QuarvFlowLayout(8, botoes);
    fluxo->setContentsMargins(0, 0, 0, 0);
    QPushButton *invalidarBotao = duplicataBotao(PontoDuplicataTexts::kInvalidarDuplicata,
                                                 DuplicataBotaoEstilo::tonal, u"pontoDuplicataInvalidar"_s, botoes);
    QPushButton *manualBotao = duplicataBotao(PontoDuplicataTexts::kInvalidarManualmente,
                                              DuplicataBotaoEstilo::contorno, u"pontoDuplicataManual"_s, botoes);
    QPushButton *ignorarBotao =
        duplicataBotao(PontoDuplicataTexts::kIgnorar, DuplicataBotaoEstilo::texto, u"pontoDuplicataIgnorar"_s, botoes);
    fluxo->addWidget(invalidarBotao);
    fluxo->addWidget(manualBotao);
    fluxo->addWidget(ignorarBotao);
    coluna->addWidget(botoes);

    // Copied before the list is moved into the last handler; taking it after that move would read
    // an emptied list.
    const PontoDuplicataSugestao primeira = sugestoes.first();
    connect(invalidarBotao, &QPushButton::clicked, this, [primeira, invalidar = std::move(invalidar)] {
        // Calling an empty std::function throws, so a missing callback makes the click do nothing.
        if (invalidar) {
            invalidar(primeira);
        }
    });
    connect(manualBotao, &QPushButton::clicked, this, [primeira, invalidarManual = std::move(invalidarManual)] {
        if (invalidarManual) {
            invalidarManual(primeira);
        }
    });
    // Last use of sugestoes, hence the move. The handler keeps the list and passes a copy, so a
    // repeated click reports the same suggestions.
    connect(ignorarBotao, &QPushButton::clicked, this,
            [sugestoes = std::move(sugestoes), ignorar = std::move(ignorar)] {
                if (ignorar) {
                    ignorar(sugestoes);
                }
            });
}

}  // namespace qv
