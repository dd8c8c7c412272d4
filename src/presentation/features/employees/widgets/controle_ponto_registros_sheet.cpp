/*
 * Lays out a title with the period, a count, an area for the panel and the banner, and the punch
 * list. All data enters through setDados, which rewrites the header, rebuilds both optional parts
 * through their factories and refills the list; the constructor calls it once with nothing. Row
 * actions are passed on as the sheet's own signal, so whoever opened the sheet carries them out.
 * exibir() opens it, and the first show inside a bottom sheet sets its height.
 */
#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/employees/widgets/ponto_registro_row.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace qv {

using namespace Qt::StringLiterals;
namespace S = ControlePontoRegistrosSheetTexts;

// The opening screen is kept apart in m_contexto because the widget's own parent becomes the
// bottom sheet once it is shown, as showEvent relies on. It is a QPointer, so it turns null if the
// screen is deleted.
ControlePontoRegistrosSheet::ControlePontoRegistrosSheet(ControlePontoPainelFabrica painelRh,
                                                         ControlePontoBannerFabrica banner, QWidget *parent)
    : QWidget(parent), m_fabricaPainel(std::move(painelRh)), m_fabricaBanner(std::move(banner)), m_contexto(parent) {
    setObjectName(u"controlePontoRegistrosSheet"_s);
    const AppColors &cores = AppColors::current();
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    auto *cabecalho = new QHBoxLayout;
    cabecalho->setContentsMargins(16, 0, 8, 8);
    cabecalho->setSpacing(8);
    m_titulo = weightedTextLabel(QString(), 14, QFont::DemiBold, this, cores.onSurface);
    m_titulo->setObjectName(u"controlePontoRegistrosSheetTitulo"_s);
    cabecalho->addWidget(m_titulo, 1);
    // A theme without a valid variant colour falls back to the ordinary text colour.
    m_contagem = weightedTextLabel(QString(), 12, QFont::Normal, this,
                                   cores.onSurfaceVariant.isValid() ? cores.onSurfaceVariant : cores.onSurface);
    m_contagem->setObjectName(u"controlePontoRegistrosSheetContagem"_s);
    m_contagem->setWordWrap(false);
    cabecalho->addWidget(m_contagem);
    auto *fechar = new QToolButton(this);
    fechar->setObjectName(u"controlePontoRegistrosSheetFechar"_s);
    fechar->setToolTip(S::kFechar);
    fechar->setAccessibleName(S::kFechar);
    fechar->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, cores.onSurface));
    fechar->setAutoRaise(true);
    connect(fechar, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    cabecalho->addWidget(fechar);
    coluna->addLayout(cabecalho);

    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFixedHeight(1);
    coluna->addWidget(divisor);

    m_avisos = new QVBoxLayout;
    m_avisos->setContentsMargins(8, 0, 8, 0);
    m_avisos->setSpacing(0);
    coluna->addLayout(m_avisos);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 8, 8, 8);
    m_lista = new PontoRegistrosListView(this);
    m_lista->setObjectName(u"controlePontoRegistrosSheetLista"_s);
    corpo->addWidget(m_lista, 1);
    coluna->addLayout(corpo, 1);
    connect(m_lista, &PontoRegistrosListView::acaoAcionada, this, &ControlePontoRegistrosSheet::acaoAcionada);

    // Gives the header its text before any data comes. Both factories therefore already run during
    // construction, with this widget as parent and no suggestions, and must cope with that.
    setDados({}, {}, {}, {});
}

PontoRegistroRowDelegate *ControlePontoRegistrosSheet::delegate() const { return m_lista->rowDelegate(); }

QString ControlePontoRegistrosSheet::titulo() const { return m_titulo->text(); }

QString ControlePontoRegistrosSheet::contagem() const { return m_contagem->text(); }

void ControlePontoRegistrosSheet::setDados(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto,
                                           QList<PontoDuplicataSugestao> sugestoes, PontoPeriodoRange intervalo) {
    // With three punches the header reads "Registros (", the short period and ")", and the count
    // reads "3 registro(s)".
    m_titulo->setText(S::kTituloPrefixo + intervalo.rotuloCurto(kPontoFormatoData) + u')');
    m_contagem->setText(QString::number(registros.size()) + S::kRegistrosSufixo);

    // The panel and the banner are built anew from what the tab holds now.
    delete m_painelRh.data();
    // Deleting null does nothing, so the first call and absent parts need no check. A deleted
    // widget leaves the layout by itself, and its QPointer turns null.
    delete m_banner.data();
    m_painelRh = m_fabricaPainel ? m_fabricaPainel(this) : nullptr;
    m_banner = m_fabricaBanner ? m_fabricaBanner(this, sugestoes) : nullptr;
    // The order of this list puts the panel above the banner. show() is needed because a child
    // added to a parent that is already visible stays hidden.
    for (QWidget *parte : {m_painelRh.data(), m_banner.data()}) {
        if (parte) {
            m_avisos->addWidget(parte);
            parte->show();
        }
    }
    // The upper margin is there only when a part is, so an empty area takes no height.
    m_avisos->setContentsMargins(8, m_painelRh || m_banner ? 8 : 0, 8, 0);

    // Set on the sheet's own copy, so the caller's context keeps its values.
    contexto.detalheColaborador = false;
    contexto.exibirIdentidadeColaborador = true;
    m_lista->setRegistros(std::move(registros), std::move(contexto));
}

void ControlePontoRegistrosSheet::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The height is set once, so a later show event does not reset it. While the parent is not a
    // QuarvBottomSheet the flag stays false and the next show tries again.
    if (m_alturaPosta) {
        return;
    }
    if (auto *folha = qobject_cast<QuarvBottomSheet *>(parentWidget())) {
        m_alturaPosta = true;
        folha->setExtent(kAlturaInicial);
    }
}

QCoro::Task<> ControlePontoRegistrosSheet::exibir() {
    // The remembered screen comes first; the current parent serves only when there is none. No
    // member is used after the wait, since the sheet is gone by then.
    QWidget *contexto = m_contexto ? m_contexto.data() : parentWidget();
    co_await showQuarvBottomSheet(contexto, this);
}

}  // namespace qv
