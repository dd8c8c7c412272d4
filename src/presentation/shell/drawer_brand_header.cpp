#include "presentation/shell/drawer_brand_header.h"

#include "core_ui/theme/theme_controller.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qv {

QString DrawerBrandHeader::wordMarkHtml(bool monochrome) {
    const MonochromeVisualBuildContext look = MonochromeVisualBuildContext::current();
    QColor first = Qt::white;
    QColor second = QColor::fromRgba(kBrandGreen);
    if (monochrome) {
        first = look.colors().onSurface;
        second = look.colors().onSurfaceVariant.isValid() ? look.colors().onSurfaceVariant : look.colors().onSurface;
    }
    return QStringLiteral("<span style=\"color:%1\">Quarvex</span><span style=\"color:%2\">_</span>")
        .arg(first.name(), second.name());
}

DrawerBrandHeader::DrawerBrandHeader(std::function<void()> onLerCupom, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drawerBrandHeader"));
    const MonochromeVisualBuildContext look = MonochromeVisualBuildContext::current();
    const bool mono = look.isMonochromeVisual();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_wordMark = new QLabel(wordMarkHtml(mono), this);
    m_wordMark->setObjectName(QStringLiteral("drawerBrandWordMark"));
    m_wordMark->setTextFormat(Qt::RichText);
    QFont font = m_wordMark->font();
    font.setPixelSize(22);
    font.setWeight(QFont::Bold);
    m_wordMark->setFont(font);
    // The white half of the mark needs a dark ground to read on a light drawer.
    if (!mono) {
        m_wordMark->setStyleSheet(
            QStringLiteral("QLabel#drawerBrandWordMark { background: #0F172A; border-radius: 10px; padding: 4px 10px; }"));
    }
    row->addWidget(m_wordMark, 0, Qt::AlignVCenter);
    row->addStretch(1);

    if (onLerCupom) {
        m_lerCupom = new QToolButton(this);
        m_lerCupom->setObjectName(QStringLiteral("drawerLerCupomButton"));
        m_lerCupom->setText(kLerCupomLabel);
        m_lerCupom->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_lerCupom->setAutoRaise(true);
        m_lerCupom->setCursor(Qt::PointingHandCursor);
        m_lerCupom->setIconSize(QSize(28, 28));
        m_lerCupom->setIcon(QuarvIcon(QuarvGlyph::qrScanner).toQIcon(28, look.colors().primary));
        connect(m_lerCupom, &QToolButton::clicked, this, [action = std::move(onLerCupom)] { action(); });
        row->addWidget(m_lerCupom, 0, Qt::AlignVCenter);
    }
}

}  // namespace qv
