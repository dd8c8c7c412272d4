/*
 * Shows the single word "Notas" in the middle of the page; it reads no data and offers no action.
 */
#include "presentation/features/coletas/view/coletas_notas_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ColetasNotasScreen::ColetasNotasScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Notas"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
