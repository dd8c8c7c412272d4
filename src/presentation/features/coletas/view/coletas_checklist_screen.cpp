#include "presentation/features/coletas/view/coletas_checklist_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

ColetasChecklistScreen::ColetasChecklistScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Checklist"), this), 0, Qt::AlignCenter);
}

}  // namespace qv
