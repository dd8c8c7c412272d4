#include "presentation/features/coletas/view/coletas_abastecimento_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ColetasAbastecimentoScreen::ColetasAbastecimentoScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Abastecimento"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
