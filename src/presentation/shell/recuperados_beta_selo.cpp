#include "presentation/shell/recuperados_beta_selo.h"

#include "core_ui/theme/readable_color.h"

namespace qv {

RecuperadosBetaSelo::RecuperadosBetaSelo(QWidget *parent) : QLabel(kText, parent) {
    setObjectName(QStringLiteral("recuperadosBetaSelo"));
    setToolTip(kTooltip);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The seal's orange, darkened in its own hue so that its white reads at 4.5:1.
    const QColor fill = readableFillColor(QColor(0xF5, 0x7C, 0x00), Qt::white);
    setStyleSheet(QStringLiteral("QLabel#recuperadosBetaSelo { background: %1; color: white;"
                                 " border-radius: 8px; padding: 1px 7px; font-size: 10px; font-weight: 700; }")
                      .arg(fill.name()));
}

}  // namespace qv
