#include "presentation/features/fiscal/view/fiscal_emitente_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalEmitenteScreen::FiscalEmitenteScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Emitente"), this));
}

}  // namespace qv
