#pragma once

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QString>

#include <functional>

class QWidget;

namespace qv {

class QuarvFlowLayout;

// What the device registration dialogs (scales, DVRs) share.

// The save button: the primary colour, the save icon, the label given.
QuarvFormCancelSaveOptions saveOptionsCadastroDispositivo(const QString &label, bool saving);

// 55 % of the window's width, between 420 and 760.
qreal larguraCadastroDispositivo(QWidget *parent);

// The saved devices as chips under a heading, with the "new" button and a
// divider below them; hidden until there is a saved device.
struct BlocoCadastrosSalvos {
    QWidget *bloco = nullptr;
    QWidget *chips = nullptr;
    QuarvFlowLayout *flow = nullptr;
};
BlocoCadastrosSalvos criarBlocoCadastrosSalvos(QWidget *parent, const QString &objectName, const QString &titulo,
                                               const QString &rotuloNovo, const QString &nomeBotaoNovo,
                                               QObject *owner, std::function<void()> aoNovo);

}  // namespace qv
