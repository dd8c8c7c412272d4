/*
 * Shows one push button in two looks, chosen by whether a code that is not blank is held. The
 * constructor paints the look without a code, and setCodigo stores a new code and repaints. Both
 * go through restyle(), which sets label, tooltip, icon and style sheet together from the code and
 * the accent. A click only runs the stored action; the code changes through setCodigo alone.
 */
#include "presentation/features/sales/widgets/balanceiro_vinculo_button.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/widgets/paint/quarv_icon.h"

namespace qv {

namespace {

// The opacity given replaces the colour's own alpha. For example kSaleAccent at 0.05 gives
// "rgba(251,140,0,0.05)".
QString rgba(const QColor &color, double opacity) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(opacity, 'f', 2));
}

bool linked(const std::optional<QString> &codigo) { return codigo && !codigo->trimmed().isEmpty(); }

}  // namespace

BalanceiroVinculoButton::BalanceiroVinculoButton(std::optional<QColor> accent, QWidget *parent)
    : QPushButton(parent), m_accent(accent.value_or(QColor::fromRgba(kSaleAccent))) {
    setObjectName(QStringLiteral("balanceiroVinculoButton"));
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    // The action is looked up at click time, so it may be set or replaced after construction; with
    // none set a click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
    restyle();
}

void BalanceiroVinculoButton::setCodigo(std::optional<QString> codigo) {
    // A blank code becomes none before the comparison, so going from none to "  " repaints
    // nothing. Other codes are kept with their blanks.
    if (codigo && codigo->trimmed().isEmpty()) {
        codigo.reset();
    }
    if (codigo == m_codigo) {
        return;
    }
    m_codigo = std::move(codigo);
    restyle();
}

void BalanceiroVinculoButton::restyle() {
    QColor text;
    QString border;
    QString fill;
    if (linked(m_codigo)) {
        setText(QStringLiteral("Balanceiro: ") + *m_codigo);
        setToolTip(QStringLiteral("Código vinculado: ") + *m_codigo);
        setIcon(QuarvIcon(QuarvGlyph::checkCircle).toQIcon(18, QColor::fromRgba(kLinkedIcon)));
        text = QColor::fromRgba(kLinkedText);
        border = rgba(QColor::fromRgba(kLinkedBorder), 1.0);
        fill = rgba(QColor::fromRgba(kLinkedFill), 0.05);
    } else {
        setText(kUnlinkedLabel);
        setToolTip(kUnlinkedTooltip);
        setIcon(QuarvIcon(QuarvGlyph::scale).toQIcon(18, m_accent));
        // The accent as text on its own 5 % tint of the surface, darkened in its hue until it reads.
        const QColor surface = AppColors::current().surface;
        // Worked on a white surface with kSaleAccent: blue is 0.95 * 1 + 0.05 * 0 = 0.95, while
        // red stays near 1, a faint orange.
        const QColor tint = QColor::fromRgbF(0.95 * surface.redF() + 0.05 * m_accent.redF(),
                                             0.95 * surface.greenF() + 0.05 * m_accent.greenF(),
                                             0.95 * surface.blueF() + 0.05 * m_accent.blueF());
        text = readableTextColor(m_accent, tint);
        border = rgba(m_accent, 0.85);
        fill = rgba(m_accent, 0.05);
    }
    setStyleSheet(QStringLiteral("QPushButton#balanceiroVinculoButton { border: 1px solid %1; border-radius: 8px;"
                                 " background: %2; color: %3; font-size: 13px; padding: 6px 10px; text-align: left; }")
                      .arg(border, fill, rgba(text, text.alphaF())));
}

}  // namespace qv
