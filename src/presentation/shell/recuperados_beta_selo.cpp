#include "presentation/shell/recuperados_beta_selo.h"

namespace qv {

RecuperadosBetaSelo::RecuperadosBetaSelo(QWidget *parent) : QLabel(kText, parent) {
    setObjectName(QStringLiteral("recuperadosBetaSelo"));
    setToolTip(kTooltip);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QLabel#recuperadosBetaSelo { background: #F57C00; color: white;"
                                 " border-radius: 8px; padding: 1px 7px; font-size: 10px; font-weight: 700; }"));
}

}  // namespace qv
