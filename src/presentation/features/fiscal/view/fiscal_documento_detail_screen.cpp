#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"

#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QVBoxLayout>

namespace qv {

FiscalDocumentoDetailScreen::FiscalDocumentoDetailScreen(qint64 documentoId, QWidget *parent)
    : QWidget(parent), m_documentoId(documentoId) {
    setObjectName(QStringLiteral("fiscalDocumentoDetailScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new ScreenTitleBar({.title = QStringLiteral("Documento fiscal ") + QString::number(documentoId),
                                    .objectName = QStringLiteral("fiscalDocumentoTitleBar"),
                                    .backToolTip = QStringLiteral("Voltar"),
                                    .backObjectName = QStringLiteral("fiscalDocumentoBack")},
                                   this);
    bar->popPageOrCloseOnBack(this);
    layout->addWidget(bar);
    layout->addWidget(new FeatureUnavailablePage(QStringLiteral("Documento fiscal"), false, this), 1);
}

}  // namespace qv
