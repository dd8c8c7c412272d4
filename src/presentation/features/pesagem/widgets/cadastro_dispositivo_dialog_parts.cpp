#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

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

}  // namespace qv
