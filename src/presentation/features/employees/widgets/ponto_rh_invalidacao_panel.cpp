/*
 * Builds the box that sums up a period's invalidations, wholly inside the constructor. The
 * visibility rule is asked first and can end construction with an empty, hidden widget. Past it,
 * the JSON summary is read once into a struct, and the header chip, the category chips and the
 * review button are all drawn from that struct. There is no way to refresh it afterwards, so new
 * figures or new theme colours need a new panel.
 */
#include "presentation/features/employees/widgets/ponto_rh_invalidacao_panel.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/state/ponto_rh_invalidacao_rules.h"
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

// A compact pill of text on the colour.
QLabel *rhPainelChip(const QString &texto, const QColor &fundo, const QColor &frente, int tamanho,
                     const QString &nome, QWidget *parent) {
    // The object name doubles as the style sheet's selector, which keeps the pill's look to this
    // label. HexArgb keeps the alpha channel, so translucent colours stay translucent.
    QLabel *chip = plainTextLabel(texto, parent);
    chip->setObjectName(nome);
    QFont fonte = chip->font();
    fonte.setPixelSize(tamanho);
    chip->setFont(fonte);
    chip->setStyleSheet(u"QLabel#%1 { background: %2; color: %3; border-radius: 8px; padding: 2px 8px; }"_s.arg(
        nome, fundo.name(QColor::HexArgb), frente.name(QColor::HexArgb)));
    return chip;
}

}  // namespace

PontoRhInvalidacaoPanel::PontoRhInvalidacaoPanel(std::optional<QJsonObject> resumo, std::function<void()> revisar,
                                                 QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"pontoRhInvalidacaoPanel"_s);
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    // This check must come before the summary is dereferenced below, as an absent one has nothing
    // to read. Returning here leaves the review button null, which callers of its getter have to
    // expect. The explicit hide also keeps the panel hidden when its parent is shown.
    if (!painelInvalidacoesVisivel(resumo)) {
        hide();
        return;
    }
    const PontoResumoInvalidacoes lido = lerResumoInvalidacoes(*resumo);
    const AppColors &colors = AppColors::current();

    auto *caixa = new QFrame(this);
    caixa->setObjectName(u"pontoRhInvalidacaoCaixa"_s);
    const QColor base =
        colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    caixa->setStyleSheet(u"QFrame#pontoRhInvalidacaoCaixa { background: %1; border-radius: 8px; }"_s.arg(
        withOpacity(base, 0.55).name(QColor::HexArgb)));
    externo->addWidget(caixa);
    auto *coluna = new QVBoxLayout(caixa);
    coluna->setContentsMargins(12, 10, 12, 10);
    coluna->setSpacing(8);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(8);
    auto *icone = new QLabel(caixa);
    icone->setPixmap(QuarvIcon(QuarvGlyph::checklist).pixmap(18, colors.primary, caixa->devicePixelRatioF()));
    cabecalho->addWidget(icone);
    QLabel *titulo = plainTextLabel(PontoRhInvalidacaoTexts::kTituloPainel, caixa);
    titulo->setObjectName(u"pontoRhInvalidacaoTitulo"_s);
    QFont forte = titulo->font();
    forte.setWeight(QFont::DemiBold);
    titulo->setFont(forte);
    cabecalho->addWidget(titulo);
    // With none pending but some invalidations counted, the box still appears, without this chip
    // and without the button below.
    if (lido.pendentes > 0) {
        cabecalho->addWidget(rhPainelChip(QString::number(lido.pendentes) + PontoRhInvalidacaoTexts::kPendentesSufixo,
                                          colors.tertiaryContainer, colors.onTertiaryContainer, 12,
                                          u"pontoRhInvalidacaoPendentes"_s, caixa));
    }
    cabecalho->addStretch(1);
    coluna->addLayout(cabecalho);

    if (!lido.porCategoria.isEmpty()) {
        auto *chips = new QWidget(caixa);
        chips->setObjectName(u"pontoRhInvalidacaoCategorias"_s);
        auto *fluxo = new QuarvFlowLayout(6, chips);
        fluxo->setContentsMargins(0, 0, 0, 0);
        // The category chips share one object name, so a lookup by it finds several widgets. They
        // keep the order of the summary's list and wrap to the panel's width.
        for (const PontoResumoInvalidacaoCategoria &entrada : lido.porCategoria) {
            fluxo->addWidget(rhPainelChip(textoChipCategoriaResumo(entrada), colors.surfaceContainerLow,
                                          colors.onSurface, 11, u"pontoRhInvalidacaoCategoria"_s, chips));
        }
        coluna->addWidget(chips);
    }

    if (lido.pendentes > 0) {
        m_revisar = new QPushButton(PontoRhInvalidacaoTexts::kRevisar, caixa);
        m_revisar->setObjectName(u"pontoRhInvalidacaoRevisar"_s);
        m_revisar->setFlat(true);
        m_revisar->setCursor(Qt::PointingHandCursor);
        m_revisar->setIcon(QuarvIcon(QuarvGlyph::checklist).toQIcon(18, colors.primary));
        // The button's connection owns the callback from here on. It may be empty, and calling an
        // empty std::function would throw, hence the test at click time.
        connect(m_revisar, &QPushButton::clicked, this, [revisar = std::move(revisar)] {
            if (revisar) {
                revisar();
            }
        });
        // The alignment keeps the button at its own width instead of stretching it across the
        // column.
        coluna->addWidget(m_revisar, 0, Qt::AlignLeft);
    }
}

}  // namespace qv
