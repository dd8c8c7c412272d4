#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalMateriaisScreen::FiscalMateriaisScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Materiais fiscais"), this));
}

}  // namespace qv
