#include "presentation/features/fiscal/view/nfe_hub_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

NfeHubScreen::NfeHubScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("NF-e"), this));
}

}  // namespace qv
