#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ColetasWizardScreen::ColetasWizardScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nova coleta"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
