#include "presentation/shell/unidade_atual_selector.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qv {

UnidadeAtualSelector::UnidadeAtualSelector(OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)),
      m_controller(&AppScope::root().get<OrganizacaoContextoController>()) {
    setObjectName(QStringLiteral("unidadeAtualSelector"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(QuarvIcon(QuarvGlyph::badge).pixmap(14, AppColors::current().primary, devicePixelRatioF()));
    layout->addWidget(icon);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setObjectName(QStringLiteral("unidadeAtualNome"));
    layout->addWidget(m_name);
    const AppColors &colors = AppColors::current();
    setStyleSheet(QStringLiteral("QWidget#unidadeAtualSelector { border: 1px solid %1; border-radius: 14px; }"
                                 " QLabel#unidadeAtualNome { font-size: 12px; font-weight: 600; color: %2; }")
                      .arg(colors.outlineVariant.name(QColor::HexArgb), colors.onSurface.name(QColor::HexArgb)));
    connect(m_controller, &NotifierBase::changed, this, &UnidadeAtualSelector::refresh);
    refresh();
}

QString UnidadeAtualSelector::unitName(const OrganizacaoContexto &contexto) {
    if (contexto.modoConsolidado) {
        return OrganizacaoUnidade::consolidado().nomeUnidade;
    }
    const QString name = contexto.unidadeAtual.nomeUnidade.trimmed();
    return name.isEmpty() ? QStringLiteral("Unidade") : name;
}

QString UnidadeAtualSelector::shownName() const { return isHidden() ? QString() : m_name->text(); }

void UnidadeAtualSelector::refresh() {
    const std::optional<OrganizacaoContexto> contexto =
        m_controller ? m_controller->state() : std::optional<OrganizacaoContexto>();
    if (!contexto) {
        m_name->clear();
        hide();
        return;
    }
    m_name->setText(unitName(*contexto));
    show();
}

}  // namespace qv
