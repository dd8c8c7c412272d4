#include "presentation/features/dashboard/widgets/dashboard_resumo_card.h"

namespace qv {
namespace {

GradientFigureCard::Config figureCardConfig(const DashboardResumoCard::Config &config) {
    GradientFigureCard::Config card;
    card.title = config.title;
    card.value = config.value;
    card.subtitle = config.rodape;
    card.colors = {config.from, config.to};
    card.icon = config.icon;
    // Title, value, and two rows of lines or a name and one line under the value.
    card.height = config.material ? 150 : 138;
    card.form = GradientFigureCard::Form::Stacked;
    card.name = config.material;
    for (const DashboardResumoCard::Linha &linha : config.linhas) {
        card.lines.append({linha.icon, linha.text});
    }
    card.radius = DashboardResumoCard::radius;
    card.shadow = false;
    return card;
}

}  // namespace

DashboardResumoCard::DashboardResumoCard(Config config, QWidget *parent)
    : GradientFigureCard(figureCardConfig(config), parent), m_config(std::move(config)) {}

}  // namespace qv
