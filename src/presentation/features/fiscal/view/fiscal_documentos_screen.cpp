#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalDocumentosScreen::FiscalDocumentosScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Documentos fiscais"), this));
}

}  // namespace qv
