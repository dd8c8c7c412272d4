#include "presentation/features/fiscal/view/fiscal_mock_emissao_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

FiscalMockEmissaoScreen::FiscalMockEmissaoScreen(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Emissão mock"), this));
}

}  // namespace qv
