#pragma once

#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace qv {

// A figure card of the home dashboard, on a diagonal gradient with its icon
// faint in the top right corner, every text in white: the title; optionally a
// material name (at most two lines, cut with "…"); the main value, shrunk to
// fit the width; then either icon lines side by side (wrapping to a second
// row) or one line of text cut with "…". It is the stacked figure card, with
// the dashboard's figures as its config.
class DashboardResumoCard : public GradientFigureCard {
    Q_OBJECT
public:
    struct Linha {
        QuarvIcon icon;
        QString text;
    };
    struct Config {
        QString title;
        std::optional<QString> material;  // none: the card has no name line
        QString value;
        QList<Linha> linhas;    // icon lines (the operation cards)
        QString rodape;         // the line under the value (the material cards); empty: none
        QColor from;
        QColor to;
        QuarvIcon icon;
    };

    static constexpr int radius = 16;

    explicit DashboardResumoCard(Config config, QWidget *parent = nullptr);

    // The dashboard's figures; the card's own config is GradientFigureCard::config().
    const Config &config() const { return m_config; }

private:
    Config m_config;
};

}  // namespace qv
