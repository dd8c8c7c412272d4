#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace qv {

QuarvFormCancelSaveOptions saveOptionsCadastroDispositivo(const QString &label, bool saving) {
    return {.accent = AppColors::current().primary,
            .saveIcon = QuarvIcon(QuarvGlyph::save),
            .saveLabel = label,
            .saving = saving};
}

qreal larguraCadastroDispositivo(QWidget *parent) {
    QWidget *host = dialogHost(parent, true);
    const int width = host ? host->width() : 1280;
    return std::clamp(width * 0.55, 420.0, 760.0);
}

BlocoCadastrosSalvos criarBlocoCadastrosSalvos(QWidget *parent, const QString &objectName, const QString &titulo,
                                               const QString &rotuloNovo, const QString &nomeBotaoNovo,
                                               QObject *owner, std::function<void()> aoNovo) {
    BlocoCadastrosSalvos bloco;
    bloco.bloco = new QWidget(parent);
    bloco.bloco->setObjectName(objectName);
    auto *layout = new QVBoxLayout(bloco.bloco);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QLabel(titulo, bloco.bloco);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    layout->addWidget(heading);
    bloco.chips = new QWidget(bloco.bloco);
    bloco.flow = new QuarvFlowLayout(8, bloco.chips);
    layout->addWidget(bloco.chips);
    auto *novo = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary), rotuloNovo,
                                 bloco.bloco);
    novo->setObjectName(nomeBotaoNovo);
    QObject::connect(novo, &QPushButton::clicked, owner, std::move(aoNovo));
    layout->addWidget(novo, 0, Qt::AlignLeft);
    auto *divider = new QFrame(bloco.bloco);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    bloco.bloco->setVisible(false);
    return bloco;
}

}  // namespace qv
