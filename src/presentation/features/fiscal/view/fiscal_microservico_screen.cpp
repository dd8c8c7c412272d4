#include "presentation/features/fiscal/view/fiscal_microservico_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalMicroservicoScreen::FiscalMicroservicoScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Microserviço fiscal"), this));
}

}  // namespace qv
