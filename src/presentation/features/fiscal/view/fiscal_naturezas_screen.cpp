#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalNaturezasScreen::FiscalNaturezasScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Naturezas de operação"), this));
}

}  // namespace qv
