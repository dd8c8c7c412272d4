#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QString>
#include <QToolButton>

#include <functional>

namespace qv {

// The side button of a picture gallery: a filled tonal icon button 48 wide
// with a 32-pixel icon. Without an action it is inactive and drawn in the
// theme's disabled colour. It never takes the keyboard focus, so the arrow
// keys stay with the gallery.
class BotaoNavegacao : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kLargura = 48;
    static constexpr int kIcone = 32;

    BotaoNavegacao(QuarvIcon icone, QString dica, std::function<void()> acao, QWidget *parent = nullptr);

    // Replaces the action; none makes the button inactive.
    void setAcao(std::function<void()> acao);
    bool temAcao() const { return static_cast<bool>(m_acao); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuarvIcon m_icone;
    std::function<void()> m_acao;
};

}  // namespace qv
